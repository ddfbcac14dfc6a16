/*
 * Resolves DrawingML colour elements to Colour values. baseColour gives an element's own colour
 * from its kind: hex, system colour, a scheme entry through the ColourScheme map, a preset name,
 * scRGB or HSL. resolveWorkingColour then runs modify over each child in document order, so
 * modifiers compound and each one sees the previous result. ColourScheme holds theme colours keyed
 * by clrScheme entry name, plus a map from slide names such as bg1 to those entries. fromTheme
 * fills the theme colours and mapWith overlays the map.
 */
#include "ColourResolver.h"

#include "PresetColours.h"
#include "deck/HslColour.h"
#include "deck/package/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace deck::pptx {

namespace {

constexpr double percent = 100000.0;    // thousandths of a percent in a fraction
constexpr double degreeUnits = 60000.0; // 60000ths of a degree in a degree

// Accepts exactly six hex digits after trimming, such as "4472C4"; shorter, longer or non-hex text
// gives nullopt.
std::optional<Colour> fromHex(const char* text) {
    const QString hex = QString::fromUtf8(text).trimmed();
    if (hex.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    return ok ? std::optional(Colour::fromRgb24(rgb)) : std::nullopt;
}

// sRGB channel to linear light and back: shade and tint work in linear light.
double toLinear(double channel) {
    // The sRGB transfer curve: an encoded 0.5 is about 0.214 in linear light.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double toGamma(double channel) {
    // The value is clamped first, so a linear value pushed outside 0..1 cannot reach pow as a
    // negative base and turn into NaN.
    channel = std::clamp(channel, 0.0, 1.0);
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

Colour withChannels(double red, double green, double blue, float alpha) {
    return Colour::fromFractions(float(std::clamp(red, 0.0, 1.0)),
                                 float(std::clamp(green, 0.0, 1.0)),
                                 float(std::clamp(blue, 0.0, 1.0)), alpha);
}

// Hue in degrees, saturation and lightness as the modifiers change them.
struct Hsl {
    double hue;
    double saturation;
    double lightness;
};

HslColour hslColour(const Hsl& hsl, float alpha) {
    // fmod keeps the sign, so -30 stays -30 and is then lifted to 330, while 450 becomes 90.
    double hue = std::fmod(hsl.hue, 360.0);
    if (hue < 0)
        hue += 360.0;
    return HslColour::fromFractions(float(hue / 360.0), float(std::clamp(hsl.saturation, 0.0, 1.0)),
                                    float(std::clamp(hsl.lightness, 0.0, 1.0)), alpha);
}

// Applies one modifier element to the colour; unknown elements leave it as it is.
void modify(WorkingColour& colour, pugi::xml_node modifier) {
    const char* name = package::localName(modifier.name());
    // val is read once as a fraction for every modifier, so 50000 gives 0.5; a modifier without
    // val reads 0.
    const double value = drawingNumber(modifier, "val") / percent;
    const float alpha = colour.alphaF();
    auto is = [name](const char* wanted) { return std::strcmp(name, wanted) == 0; };
    if (is("alpha")) {
        colour.setAlphaF(float(std::clamp(value, 0.0, 1.0)));
        return;
    }
    if (is("alphaMod")) {
        colour.setAlphaF(float(std::clamp(alpha * value, 0.0, 1.0)));
        return;
    }
    if (is("alphaOff")) {
        colour.setAlphaF(float(std::clamp(alpha + value, 0.0, 1.0)));
        return;
    }
    // Only the RGB and HSL modifiers get past this point; each one rebuilds the colour from its
    // channels and keeps the alpha captured above.
    const Colour channels = colour.channels();
    const double red = channels.redF(), green = channels.greenF(), blue = channels.blueF();
    if (is("shade") || is("tint")) {
        // Shade darkens towards black, tint lightens towards white, both in linear light.
        const bool shade = is("shade");
        auto channel = [&](double gamma) {
            const double linear = toLinear(gamma);
            // Shade with val 50000 halves linear light: an encoded 0.5 becomes 0.214 linear, then
            // 0.107, then about 0.36 encoded. Tint instead moves linear light towards 1 by the
            // same factor.
            return toGamma(shade ? linear * value : 1 - (1 - linear) * value);
        };
        colour = (withChannels(channel(red), channel(green), channel(blue), alpha));
    } else if (is("inv")) {
        colour = (withChannels(1 - red, 1 - green, 1 - blue, alpha));
    } else if (is("gray")) {
        // Luma weights are applied to the encoded channels, so pure red gives a grey of 0.3.
        const double grey = 0.3 * red + 0.59 * green + 0.11 * blue;
        colour = (withChannels(grey, grey, grey, alpha));
    } else if (is("gamma") || is("invGamma")) {
        // gamma encodes the current channels as if they were linear, and invGamma does the
        // reverse.
        auto channel = [&](double c) { return is("gamma") ? toGamma(c) : toLinear(c); };
        colour = (withChannels(channel(red), channel(green), channel(blue), alpha));
    } else if (is("red") || is("redMod") || is("redOff") || is("green") || is("greenMod") ||
               is("greenOff") || is("blue") || is("blueMod") || is("blueOff")) {
        double changed[] = {red, green, blue};
        // The first letter picks the channel; all nine names start with r, g or b.
        double& channel = changed[name[0] == 'r' ? 0 : (name[0] == 'g' ? 1 : 2)];
        // Mod multiplies, Off adds and the bare name sets, all using val as a fraction;
        // withChannels then clamps, so redOff 60000 on 0.7 ends at 1.0.
        if (std::strstr(name, "Mod"))
            channel *= value;
        else if (std::strstr(name, "Off"))
            channel += value;
        else
            channel = value;
        colour = (withChannels(changed[0], changed[1], changed[2], alpha));
    } else {
        const HslColour current = colour.hsl();
        // A negative hueTurns is treated as 0 before it is scaled to degrees.
        Hsl hsl{std::max(0.0, double(current.hueTurns())) * 360.0, current.saturationF(),
                current.lightnessF()};
        // Hue modifiers take val in 60000ths of a degree, so hueOff 1200000 adds 20 degrees;
        // hueMod multiplies by val as a fraction instead.
        const double degrees = drawingNumber(modifier, "val") / degreeUnits;
        // A name that matches nothing returns without rebuilding the colour from HSL, which leaves
        // unknown children untouched.
        if (is("comp"))
            hsl.hue += 180;
        else if (is("hue"))
            hsl.hue = degrees;
        else if (is("hueOff"))
            hsl.hue += degrees;
        else if (is("hueMod"))
            hsl.hue *= value;
        else if (is("sat"))
            hsl.saturation = value;
        else if (is("satMod"))
            hsl.saturation *= value;
        else if (is("satOff"))
            hsl.saturation += value;
        else if (is("lum"))
            hsl.lightness = value;
        else if (is("lumMod"))
            hsl.lightness *= value;
        else if (is("lumOff"))
            hsl.lightness += value;
        else
            return;
        colour = hslColour(hsl, alpha);
    }
}

std::optional<Colour> channelsOf(const std::optional<WorkingColour>& colour) {
    if (colour)
        return colour->channels();
    return std::nullopt;
}

bool isColourName(const char* local) {
    static const char* const kinds[] = {"srgbClr", "schemeClr", "prstClr",
                                        "sysClr",  "scrgbClr",  "hslClr"};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [local](const char* kind) { return std::strcmp(local, kind) == 0; });
}

// The colour element's own colour, before its modifiers; `placeholder` stands for phClr. A
// hslClr gives its hue, saturation and lightness as they are, for its modifiers to change.
std::optional<WorkingColour> baseColour(pugi::xml_node colour, const ColourScheme& scheme,
                                        const std::optional<WorkingColour>& placeholder) {
    const char* local = package::localName(colour.name());
    const QString value = QString::fromUtf8(colour.attribute("val").value()).trimmed();
    auto working = [](const auto& found) -> std::optional<WorkingColour> {
        if (found)
            return *found;
        return std::nullopt;
    };
    if (std::strcmp(local, "srgbClr") == 0)
        return working(fromHex(colour.attribute("val").value()));
    if (std::strcmp(local, "sysClr") == 0) {
        // The colour the system had when the file was saved.
        if (const auto found = fromHex(colour.attribute("lastClr").value()))
            return WorkingColour(*found);
        // Without a readable lastClr, only "window" gives white; every other system colour falls
        // back to black.
        return WorkingColour(value == QLatin1String("window") ? Colour::fromRgb24(0xFFFFFF)
                                                              : Colour::fromRgb24(0x000000));
    }
    // phClr takes the placeholder, so it resolves to nullopt when there is none; other names go
    // through the scheme's map.
    if (std::strcmp(local, "schemeClr") == 0)
        return working(value == QLatin1String("phClr") ? placeholder : scheme.named(value));
    if (std::strcmp(local, "prstClr") == 0)
        return working(presetColour(value));
    // scRGB components are linear fractions and are encoded here; a missing component reads 0.
    if (std::strcmp(local, "scrgbClr") == 0)
        return WorkingColour(withChannels(toGamma(drawingNumber(colour, "r") / percent),
                                          toGamma(drawingNumber(colour, "g") / percent),
                                          toGamma(drawingNumber(colour, "b") / percent), 1.0f));
    if (std::strcmp(local, "hslClr") == 0)
        return WorkingColour(hslColour({drawingNumber(colour, "hue") / degreeUnits,
                                        drawingNumber(colour, "sat") / percent,
                                        drawingNumber(colour, "lum") / percent},
                                       1.0f));
    return std::nullopt;
}

} // namespace

ColourScheme ColourScheme::fromTheme(pugi::xml_node themeRoot) {
    ColourScheme scheme;
    const pugi::xml_node colours = themeRoot.child("a:themeElements").child("a:clrScheme");
    for (pugi::xml_node entry : colours.children()) {
        // Each scheme entry holds one colour element. It is read without its modifiers, and phClr
        // has nothing to stand for here; a repeated entry name keeps the last colour.
        const pugi::xml_node colour = entry.first_child();
        if (auto found = baseColour(colour, scheme, std::nullopt))
            scheme.theme_.insert_or_assign(QString::fromUtf8(package::localName(entry.name())),
                                           *found);
    }
    return scheme;
}

ColourScheme::ColourMap ColourScheme::readMap(pugi::xml_node colourMap) {
    ColourMap map;
    for (pugi::xml_attribute attribute : colourMap.attributes()) {
        const QString name = QString::fromUtf8(attribute.name());
        // Prefixed attribute names are skipped, and every unprefixed attribute becomes a mapping
        // entry.
        if (!name.contains(QLatin1Char(':')))
            map[name] = QString::fromUtf8(attribute.value()).trimmed();
    }
    return map;
}

void ColourScheme::mapWith(const ColourMap& colourMap) {
    // Each call overwrites only the names its map lists, so a map applied later wins for those
    // names.
    for (const auto& [name, entry] : colourMap)
        map_[name] = entry;
}

std::optional<WorkingColour> ColourScheme::named(const QString& name) const {
    const auto mapped = map_.find(name);
    // A name with no map entry is looked up as it is, so "lt1" resolves directly while "bg1"
    // reaches lt1 through the default map.
    const QString entry = mapped == map_.end() ? name : mapped->second;
    const auto found = theme_.find(entry);
    if (found == theme_.end())
        return std::nullopt;
    return found->second;
}

std::optional<WorkingColour> resolveWorkingColour(pugi::xml_node colour, const ColourScheme& scheme,
                                                  std::optional<WorkingColour> placeholder) {
    std::optional<WorkingColour> resolved = baseColour(colour, scheme, placeholder);
    if (!resolved)
        return std::nullopt;
    // Every child element is passed to modify; those it does not know leave the colour unchanged.
    for (pugi::xml_node modifier : colour.children())
        modify(*resolved, modifier);
    return resolved;
}

std::optional<Colour> resolveColour(pugi::xml_node colour, const ColourScheme& scheme,
                                    std::optional<WorkingColour> placeholder) {
    return channelsOf(resolveWorkingColour(colour, scheme, std::move(placeholder)));
}

double drawingNumber(pugi::xml_node node, const char* name, double fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    // Nearly every value is a whole number ("50000", "-2700000"): read here, digit by digit,
    // exactly as the general reading below would.
    const char* digits = attribute.value();
    const bool negative = *digits == '-';
    digits += negative ? 1 : 0;
    std::int64_t whole = 0;
    int count = 0;
    for (; count < 16 && digits[count] >= '0' && digits[count] <= '9'; ++count)
        whole = whole * 10 + (digits[count] - '0');
    // Only up to 15 digits with nothing after them; 16 digits, a plus sign, spaces, decimals or a
    // percent sign go on to the general parse.
    if (count > 0 && count < 16 && digits[count] == '\0')
        return negative ? -double(whole) : double(whole);

    QString text = QString::fromUtf8(attribute.value()).trimmed();
    // A trailing percent is rescaled to the units the plain form uses: "25%" becomes 25000, which
    // callers divide by 100000 to get 0.25.
    const bool isPercent = text.endsWith(QLatin1Char('%'));
    if (isPercent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Unparsable, infinite or NaN text yields the fallback, so a bad attribute behaves like a
    // missing one.
    if (!ok || !std::isfinite(value))
        return fallback;
    return isPercent ? value * 1000.0 : value;
}

bool isColourElement(pugi::xml_node node) {
    return isColourName(package::localName(node.name()));
}

std::optional<WorkingColour> workingColourIn(pugi::xml_node parent, const ColourScheme& scheme,
                                             std::optional<WorkingColour> placeholder) {
    // Only the first colour child counts; if it fails to resolve, later colour children are not
    // tried.
    for (pugi::xml_node child : parent.children())
        if (isColourElement(child))
            return resolveWorkingColour(child, scheme, placeholder);
    return std::nullopt;
}

std::optional<Colour> colourIn(pugi::xml_node parent, const ColourScheme& scheme,
                               std::optional<WorkingColour> placeholder) {
    return channelsOf(workingColourIn(parent, scheme, std::move(placeholder)));
}

} // namespace deck::pptx
