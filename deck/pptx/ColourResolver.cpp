#include "ColourResolver.h"

#include "deck/package/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace deck::pptx {

namespace {

constexpr double percent = 100000.0;    // thousandths of a percent in a fraction
constexpr double degreeUnits = 60000.0; // 60000ths of a degree in a degree

QColor fromHex(const char* text) {
    const QString hex = QString::fromUtf8(text).trimmed();
    if (hex.size() != 6)
        return {};
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor();
}

// A preset colour name: the CSS names, with DrawingML's "dk", "lt" and "med" spelled out.
QColor presetColour(const QString& name) {
    QString spelled = name;
    if (spelled.startsWith(QLatin1String("dk")))
        spelled = QStringLiteral("dark") + spelled.mid(2);
    else if (spelled.startsWith(QLatin1String("lt")))
        spelled = QStringLiteral("light") + spelled.mid(2);
    else if (spelled.startsWith(QLatin1String("med")))
        spelled = QStringLiteral("medium") + spelled.mid(3);
    return QColor::fromString(spelled.toLower());
}

// sRGB channel to linear light and back: shade and tint work in linear light.
double toLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double toGamma(double channel) {
    channel = std::clamp(channel, 0.0, 1.0);
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

struct Hsl {
    double hue; // degrees
    double saturation;
    double lightness;
};

Hsl toHsl(const QColor& colour) {
    const QColor hsl = colour.toHsl();
    return {std::max(0.0, double(hsl.hslHueF()) * 360.0), hsl.hslSaturationF(), hsl.lightnessF()};
}

QColor fromHsl(const Hsl& hsl, float alpha) {
    double hue = std::fmod(hsl.hue, 360.0);
    if (hue < 0)
        hue += 360.0;
    return QColor::fromHslF(float(hue / 360.0), float(std::clamp(hsl.saturation, 0.0, 1.0)),
                            float(std::clamp(hsl.lightness, 0.0, 1.0)), alpha);
}

QColor withChannels(double red, double green, double blue, float alpha) {
    return QColor::fromRgbF(float(std::clamp(red, 0.0, 1.0)), float(std::clamp(green, 0.0, 1.0)),
                            float(std::clamp(blue, 0.0, 1.0)), alpha);
}

// Applies one modifier element to the colour; unknown elements leave it as it is.
QColor modified(QColor colour, pugi::xml_node modifier) {
    const char* name = package::localName(modifier.name());
    const double value = drawingNumber(modifier, "val") / percent;
    const float alpha = colour.alphaF();
    auto is = [name](const char* wanted) { return std::strcmp(name, wanted) == 0; };
    if (is("alpha"))
        colour.setAlphaF(float(std::clamp(value, 0.0, 1.0)));
    else if (is("alphaMod"))
        colour.setAlphaF(float(std::clamp(alpha * value, 0.0, 1.0)));
    else if (is("alphaOff"))
        colour.setAlphaF(float(std::clamp(alpha + value, 0.0, 1.0)));
    else if (is("shade") || is("tint")) {
        // Shade darkens towards black, tint lightens towards white, both in linear light.
        const bool shade = is("shade");
        auto channel = [&](double gamma) {
            const double linear = toLinear(gamma);
            return toGamma(shade ? linear * value : 1 - (1 - linear) * value);
        };
        colour = withChannels(channel(colour.redF()), channel(colour.greenF()),
                              channel(colour.blueF()), alpha);
    } else if (is("inv")) {
        colour = withChannels(1 - colour.redF(), 1 - colour.greenF(), 1 - colour.blueF(), alpha);
    } else if (is("gray")) {
        const double grey = 0.3 * colour.redF() + 0.59 * colour.greenF() + 0.11 * colour.blueF();
        colour = withChannels(grey, grey, grey, alpha);
    } else if (is("gamma") || is("invGamma")) {
        auto channel = [&](double c) { return is("gamma") ? toGamma(c) : toLinear(c); };
        colour = withChannels(channel(colour.redF()), channel(colour.greenF()),
                              channel(colour.blueF()), alpha);
    } else if (is("red") || is("redMod") || is("redOff") || is("green") || is("greenMod") ||
               is("greenOff") || is("blue") || is("blueMod") || is("blueOff")) {
        double red = colour.redF(), green = colour.greenF(), blue = colour.blueF();
        double& channel = name[0] == 'r' ? red : (name[0] == 'g' ? green : blue);
        if (std::strstr(name, "Mod"))
            channel *= value;
        else if (std::strstr(name, "Off"))
            channel += value;
        else
            channel = value;
        colour = withChannels(red, green, blue, alpha);
    } else {
        Hsl hsl = toHsl(colour);
        const double degrees = drawingNumber(modifier, "val") / degreeUnits;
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
            return colour;
        colour = fromHsl(hsl, alpha);
    }
    return colour;
}

bool isColourName(const char* local) {
    static const char* const kinds[] = {"srgbClr", "schemeClr", "prstClr",
                                        "sysClr",  "scrgbClr",  "hslClr"};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [local](const char* kind) { return std::strcmp(local, kind) == 0; });
}

std::optional<QColor> baseColour(pugi::xml_node colour, const ColourScheme& scheme,
                                 std::optional<QColor> placeholder) {
    const char* local = package::localName(colour.name());
    const QString value = QString::fromUtf8(colour.attribute("val").value()).trimmed();
    if (std::strcmp(local, "srgbClr") == 0) {
        const QColor found = fromHex(colour.attribute("val").value());
        return found.isValid() ? std::optional(found) : std::nullopt;
    }
    if (std::strcmp(local, "sysClr") == 0) {
        // The colour the system had when the file was saved.
        const QColor found = fromHex(colour.attribute("lastClr").value());
        if (found.isValid())
            return found;
        if (value == QLatin1String("window"))
            return QColor(Qt::white);
        return QColor(Qt::black);
    }
    if (std::strcmp(local, "schemeClr") == 0) {
        if (value == QLatin1String("phClr"))
            return placeholder;
        return scheme.named(value);
    }
    if (std::strcmp(local, "prstClr") == 0) {
        const QColor found = presetColour(value);
        return found.isValid() ? std::optional(found) : std::nullopt;
    }
    if (std::strcmp(local, "scrgbClr") == 0)
        return withChannels(toGamma(drawingNumber(colour, "r") / percent),
                            toGamma(drawingNumber(colour, "g") / percent),
                            toGamma(drawingNumber(colour, "b") / percent), 1.0f);
    if (std::strcmp(local, "hslClr") == 0)
        return fromHsl({drawingNumber(colour, "hue") / degreeUnits,
                        drawingNumber(colour, "sat") / percent,
                        drawingNumber(colour, "lum") / percent},
                       1.0f);
    return std::nullopt;
}

} // namespace

ColourScheme ColourScheme::fromTheme(pugi::xml_node themeRoot) {
    ColourScheme scheme;
    const pugi::xml_node colours = themeRoot.child("a:themeElements").child("a:clrScheme");
    for (pugi::xml_node entry : colours.children()) {
        const pugi::xml_node colour = entry.first_child();
        if (auto found = baseColour(colour, scheme, std::nullopt))
            scheme.theme_[QString::fromUtf8(package::localName(entry.name()))] = *found;
    }
    return scheme;
}

ColourScheme::ColourMap ColourScheme::readMap(pugi::xml_node colourMap) {
    ColourMap map;
    for (pugi::xml_attribute attribute : colourMap.attributes()) {
        const QString name = QString::fromUtf8(attribute.name());
        if (!name.contains(QLatin1Char(':')))
            map[name] = QString::fromUtf8(attribute.value()).trimmed();
    }
    return map;
}

void ColourScheme::mapWith(const ColourMap& colourMap) {
    for (const auto& [name, entry] : colourMap)
        map_[name] = entry;
}

std::optional<QColor> ColourScheme::named(const QString& name) const {
    const auto mapped = map_.find(name);
    const QString entry = mapped == map_.end() ? name : mapped->second;
    const auto found = theme_.find(entry);
    if (found == theme_.end())
        return std::nullopt;
    return found->second;
}

std::optional<QColor> resolveColour(pugi::xml_node colour, const ColourScheme& scheme,
                                    std::optional<QColor> placeholder) {
    std::optional<QColor> resolved = baseColour(colour, scheme, placeholder);
    if (!resolved)
        return std::nullopt;
    for (pugi::xml_node modifier : colour.children())
        *resolved = modified(*resolved, modifier);
    return resolved;
}

double drawingNumber(pugi::xml_node node, const char* name, double fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    QString text = QString::fromUtf8(attribute.value()).trimmed();
    const bool isPercent = text.endsWith(QLatin1Char('%'));
    if (isPercent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return fallback;
    return isPercent ? value * 1000.0 : value;
}

bool isColourElement(pugi::xml_node node) {
    return isColourName(package::localName(node.name()));
}

std::optional<QColor> colourIn(pugi::xml_node parent, const ColourScheme& scheme,
                               std::optional<QColor> placeholder) {
    for (pugi::xml_node child : parent.children())
        if (isColourElement(child))
            return resolveColour(child, scheme, placeholder);
    return std::nullopt;
}

} // namespace deck::pptx
