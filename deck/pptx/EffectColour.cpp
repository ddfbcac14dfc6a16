/*
 * Resolves a DrawingML colour to a QColor using a ColourContext that holds theme colours by name,
 * a colour map, and an optional colour standing for phClr. resolveColour takes the first child
 * that baseColour recognises and then applies that element's children through applyModifier in
 * document order, each seeing the previous result. Element names are matched with their a: prefix
 * included. An invalid QColor stands for "no colour" throughout.
 */
#include "EffectColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace deck::pptx {

namespace {

constexpr double wholePercent = 100000.0;
constexpr double degreeUnits = 60000.0;

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Converts thousandths of a percent to a fraction, so 75000 gives 0.75. A missing attribute
// returns the fallback itself, and unparsable text gives the fallback through the as_double
// default.
double percentOf(pugi::xml_node node, const char* attribute, double fallback) {
    const pugi::xml_attribute found = node.attribute(attribute);
    if (!found)
        return fallback;
    const double value = found.as_double(fallback * wholePercent) / wholePercent;
    return std::isfinite(value) ? value : fallback;
}

double unit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

double toLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double toEncoded(double linear) {
    linear = unit(linear);
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

QColor fromHex(const char* text) {
    // Exactly six hex digits, made opaque; anything else gives an invalid QColor, which callers
    // take as not found.
    const QString hex = QString::fromLatin1(text).trimmed();
    if (hex.size() != 6)
        return {};
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor();
}

// Preset colour names are the SVG names with "dk", "lt" and "med" spelt out.
QColor presetColour(const char* name) {
    QString text = QString::fromLatin1(name).trimmed();
    // Only a lowercase prefix followed by an uppercase letter is spelt out, so "dkBlue" becomes
    // "darkBlue" and "ltGray" becomes "lightGray". Lowercasing then gives the SVG names that
    // QColor::fromString looks up, such as "darkblue" and "lightgray".
    for (const auto& [shortName, longName] :
         {std::pair{"dk", "dark"}, std::pair{"lt", "light"}, std::pair{"med", "medium"}}) {
        if (text.startsWith(QLatin1String(shortName)) &&
            text.size() > int(std::strlen(shortName)) &&
            text.at(int(std::strlen(shortName))).isUpper()) {
            text = QLatin1String(longName) + text.mid(int(std::strlen(shortName)));
            break;
        }
    }
    // A name QColor does not know gives an invalid colour.
    return QColor::fromString(text.toLower());
}

QColor schemeColour(const char* name, const ColourContext& context) {
    const QString key = QString::fromLatin1(name).trimmed();
    // phClr with no placeholder gives an invalid colour.
    if (key == QLatin1String("phClr"))
        return context.placeholderColour.value_or(QColor());
    QString themeName = key;
    // A mapped name replaces the key. bg1, tx1, bg2 and tx2 fall back to the usual mapping only
    // when the map has no entry for them, and other keys, such as accent1, are looked up as
    // written.
    if (const auto mapped = context.colourMap.find(key); mapped != context.colourMap.end())
        themeName = mapped->second;
    else if (key == QLatin1String("bg1") || key == QLatin1String("tx1") ||
             key == QLatin1String("bg2") || key == QLatin1String("tx2")) {
        // Without a colour map the usual one: backgrounds light, text dark.
        static const std::map<QString, QString> usual{
            {QStringLiteral("bg1"), QStringLiteral("lt1")},
            {QStringLiteral("tx1"), QStringLiteral("dk1")},
            {QStringLiteral("bg2"), QStringLiteral("lt2")},
            {QStringLiteral("tx2"), QStringLiteral("dk2")}};
        themeName = usual.at(key);
    }
    const auto found = context.themeColours.find(themeName);
    return found == context.themeColours.end() ? QColor() : found->second;
}

QColor baseColour(pugi::xml_node element, const ColourContext& context) {
    if (named(element, "a:srgbClr"))
        return fromHex(element.attribute("val").value());
    if (named(element, "a:schemeClr"))
        return schemeColour(element.attribute("val").value(), context);
    if (named(element, "a:prstClr"))
        return presetColour(element.attribute("val").value());
    if (named(element, "a:sysClr")) {
        if (QColor last = fromHex(element.attribute("lastClr").value()); last.isValid())
            return last;
        const QString system = QString::fromLatin1(element.attribute("val").value());
        return system == QLatin1String("window") ? QColor(Qt::white) : QColor(Qt::black);
    }
    if (named(element, "a:scrgbClr"))
        return QColor::fromRgbF(float(toEncoded(percentOf(element, "r", 0))),
                                float(toEncoded(percentOf(element, "g", 0))),
                                float(toEncoded(percentOf(element, "b", 0))));
    if (named(element, "a:hslClr")) {
        // hue goes from 60000ths of a degree to turns, so 5400000 gives 0.25; subtracting the
        // floor wraps negatives, so -0.25 becomes 0.75.
        const double hue = element.attribute("hue").as_double() / degreeUnits / 360.0;
        return QColor::fromHslF(float(hue - std::floor(hue)),
                                float(unit(percentOf(element, "sat", 0))),
                                float(unit(percentOf(element, "lum", 0))));
    }
    return {};
}

// The colour with one modifier applied; rgb in linear light for tint and shade.
void applyModifier(pugi::xml_node modifier, QColor& colour) {
    const char* name = modifier.name();
    const double value = percentOf(modifier, "val", 0);
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    // getHslF reports -1 for achromatic colours; clamping it to 0 makes hue arithmetic start from
    // red.
    if (hue < 0)
        hue = 0;
    const auto setHsl = [&](double h, double s, double l) {
        // Hue wraps by keeping only its fractional part, and saturation and lightness are clamped,
        // so lumOff can raise lightness to 1 at most.
        h -= std::floor(h);
        colour = QColor::fromHslF(float(h), float(unit(s)), float(unit(l)), alpha);
    };
    const auto mapLinear = [&](auto function) {
        // Each channel is taken to linear light, transformed, and re-encoded; toEncoded clamps the
        // result.
        colour = QColor::fromRgbF(float(toEncoded(function(toLinear(colour.redF())))),
                                  float(toEncoded(function(toLinear(colour.greenF())))),
                                  float(toEncoded(function(toLinear(colour.blueF())))), alpha);
    };
    // Modifiers compound in order: lumMod 75000 then lumOff 25000 take lightness 0.6 to 0.45 and
    // then 0.7. hueOff reads val again because it is in 60000ths of a degree, not a percentage.
    // tint and shade clamp their factor to 0..1, and unknown modifiers leave the colour unchanged.
    if (std::strcmp(name, "a:alpha") == 0)
        colour.setAlphaF(float(unit(value)));
    else if (std::strcmp(name, "a:alphaMod") == 0)
        colour.setAlphaF(float(unit(alpha * value)));
    else if (std::strcmp(name, "a:alphaOff") == 0)
        colour.setAlphaF(float(unit(alpha + value)));
    else if (std::strcmp(name, "a:lumMod") == 0)
        setHsl(hue, saturation, lightness * value);
    else if (std::strcmp(name, "a:lumOff") == 0)
        setHsl(hue, saturation, lightness + value);
    else if (std::strcmp(name, "a:satMod") == 0)
        setHsl(hue, saturation * value, lightness);
    else if (std::strcmp(name, "a:satOff") == 0)
        setHsl(hue, saturation + value, lightness);
    else if (std::strcmp(name, "a:hueMod") == 0)
        setHsl(hue * value, saturation, lightness);
    else if (std::strcmp(name, "a:hueOff") == 0)
        setHsl(hue + modifier.attribute("val").as_double() / degreeUnits / 360.0, saturation,
               lightness);
    else if (std::strcmp(name, "a:tint") == 0)
        mapLinear([&](double c) { return 1 - (1 - c) * unit(value); });
    else if (std::strcmp(name, "a:shade") == 0)
        mapLinear([&](double c) { return c * unit(value); });
    else if (std::strcmp(name, "a:comp") == 0)
        setHsl(hue + 0.5, saturation, lightness);
    else if (std::strcmp(name, "a:inv") == 0)
        colour =
            QColor::fromRgbF(1 - colour.redF(), 1 - colour.greenF(), 1 - colour.blueF(), alpha);
    else if (std::strcmp(name, "a:gray") == 0) {
        // Luma weights are applied to the encoded channels, so pure green gives 0.59.
        const float grey =
            float(0.3 * colour.redF() + 0.59 * colour.greenF() + 0.11 * colour.blueF());
        colour = QColor::fromRgbF(grey, grey, grey, alpha);
    }
}

} // namespace

QColor resolveColour(pugi::xml_node colourParent, const ColourContext& context) {
    for (pugi::xml_node element : colourParent.children()) {
        QColor colour = baseColour(element, context);
        if (!colour.isValid()) {
            // A recognised colour element that fails to resolve ends the search with an invalid
            // colour; only children that are not colour elements are skipped.
            if (named(element, "a:srgbClr") || named(element, "a:schemeClr") ||
                named(element, "a:prstClr") || named(element, "a:sysClr") ||
                named(element, "a:scrgbClr") || named(element, "a:hslClr"))
                return {};
            continue;
        }
        colour = colour.toRgb();
        for (pugi::xml_node modifier : element.children())
            applyModifier(modifier, colour);
        return colour;
    }
    return {};
}

} // namespace deck::pptx
