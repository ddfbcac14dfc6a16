#pragma once

#include "Colour.h"

namespace deck {

// A colour as hue, saturation and lightness, kept at the precision the drawing side keeps
// them: the hue in hundredths of a degree (none for greys), saturation, lightness and alpha
// 0 ... 65535. Between two changes of hue, saturation or lightness a colour stays in this form,
// so that a chain of such changes loses nothing to channels in between.
struct HslColour {
    static constexpr int noHue = -1;
    static constexpr int fullTurn = 36000; // hundredths of a degree

    int hue = noHue; // 0 ... fullTurn, or noHue
    quint16 saturation = 0;
    quint16 lightness = 0;
    quint16 alpha = Colour::channelMax;

    // From a hue in turns (0 ... 1; below 0 for none) and fractions 0 ... 1 (clamped).
    static HslColour fromFractions(float hueTurns, float saturation, float lightness,
                                   float alpha = 1.0f);

    // The hue in turns, 0 ... 1; -1 for a grey.
    float hueTurns() const { return hue == noHue ? -1.0f : hue / float(fullTurn); }
    float saturationF() const { return saturation / float(Colour::channelMax); }
    float lightnessF() const { return lightness / float(Colour::channelMax); }
};

// The hue, saturation and lightness of a colour, and the colour of them.
HslColour hslOf(const Colour& colour);
Colour colourOf(const HslColour& hsl);

} // namespace deck
