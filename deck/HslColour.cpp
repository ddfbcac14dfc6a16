#include "HslColour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace deck {

namespace {

// A hue turn rounded to hundredths of a degree, kept within one turn.
int hueOfTurns(float turns) {
    if (!(turns >= 0.0f))
        return HslColour::noHue;
    const int hue = int(std::min(turns, 1.0f) * float(HslColour::fullTurn) + 0.5f);
    return hue == HslColour::fullTurn ? 0 : hue;
}

// One channel of a chromatic colour: `position` is the hue moved by a third of a turn for red,
// none for green, back a third for blue; `low` and `high` the channel's least and most.
float channelAt(float position, float low, float high) {
    if (position < 0.0f)
        position += 1.0f;
    else if (position > 1.0f)
        position -= 1.0f;
    const float sixths = position * 6.0f;
    if (sixths < 1.0f)
        return low + (high - low) * sixths;
    if (position * 2.0f < 1.0f)
        return high;
    if (position * 3.0f < 2.0f)
        return low + (high - low) * (2.0f / 3.0f - position) * 6.0f;
    return low;
}

} // namespace

HslColour HslColour::fromFractions(float hueTurns, float saturation, float lightness, float alpha) {
    return {hueOfTurns(hueTurns), Colour::channelOf(saturation), Colour::channelOf(lightness),
            Colour::channelOf(alpha)};
}

HslColour hslOf(const Colour& colour) {
    const float red = colour.redF();
    const float green = colour.greenF();
    const float blue = colour.blueF();
    const float most = std::max({red, green, blue});
    const float least = std::min({red, green, blue});
    const float spread = most - least;
    const float sum = most + least;
    const float lightness = 0.5f * sum;
    HslColour hsl;
    hsl.alpha = colour.alpha;
    hsl.lightness = Colour::channelOf(lightness);
    if (colour.red == colour.green && colour.green == colour.blue)
        return hsl; // a grey: no hue, no saturation
    hsl.saturation = Colour::channelOf(lightness < 0.5f ? spread / sum : spread / (2.0f - sum));
    float sixths = 0; // the hue in sixths of a turn
    if (red == most)
        sixths = (green - blue) / spread;
    else if (green == most)
        sixths = 2.0f + (blue - red) / spread;
    else
        sixths = 4.0f + (red - green) / spread;
    float degrees = sixths * 60.0f;
    if (degrees < 0.0f)
        degrees += 360.0f;
    hsl.hue = int(degrees * 100.0f + 0.5f);
    return hsl;
}

Colour colourOf(const HslColour& hsl) {
    Colour colour;
    colour.alpha = hsl.alpha;
    if (hsl.saturation == 0 || hsl.hue == HslColour::noHue) {
        colour.red = colour.green = colour.blue = hsl.lightness;
        return colour;
    }
    if (hsl.lightness == 0) {
        colour.red = colour.green = colour.blue = 0;
        return colour;
    }
    const float hue = hsl.hue == HslColour::fullTurn ? 0.0f : hsl.hueTurns();
    const float saturation = hsl.saturationF();
    const float lightness = hsl.lightnessF();
    const float high = lightness < 0.5f ? lightness * (1.0f + saturation)
                                        : lightness + saturation - lightness * saturation;
    const float low = 2.0f * lightness - high;
    const std::array<float, 3> positions = {hue + 1.0f / 3.0f, hue, hue - 1.0f / 3.0f};
    // A channel one step above nothing is taken as nothing, as the drawing toolkit's own
    // conversion takes it: the colour drawn is the same whichever side converts it.
    auto channel = [&](float position) {
        const quint16 value = Colour::channelOf(channelAt(position, low, high));
        return value == 1 ? quint16(0) : value;
    };
    colour.red = channel(positions[0]);
    colour.green = channel(positions[1]);
    colour.blue = channel(positions[2]);
    return colour;
}

} // namespace deck
