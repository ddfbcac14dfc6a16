/*
 * Translates a shape's line and shadow properties into the model's outline and outer shadow. Each
 * property missing from the table falls back to a default, and numeric codes go through small
 * tables or if chains in which unknown codes take a fixed choice. Widths and offsets are in EMUs
 * and are divided by 9525 to give pixels.
 */
#include "LineAndShadow.h"

#include "ColourReference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace deck::ppt {

namespace {

// Bit indexes passed to ShapeProperties::flag; when a flag is absent, its line or shadow is not
// read.
constexpr int lineBit = 3;   // fLine in lineStyleBooleans
constexpr int shadowBit = 1; // fShadow in shadowStyleBooleans
constexpr double emuPerPixel = 9525.0;
// 9525 EMUs, one pixel once divided by emuPerPixel.
constexpr quint32 defaultLineWidth = 9525;
// Used for either offset when absent: 25400 / 9525 ≈ 2.67 pixels, so a default shadow lies about
// 3.77 pixels away at 45 degrees.
constexpr qint32 defaultShadowOffset = 25400;
constexpr quint32 defaultShadowColour = 0x808080;

// An OfficeArtCOLORREF; black where it names no colour the engine knows.
Colour colourOf(quint32 value) {
    return colourOfReference(value).value_or(Colour::fromRgb24(0x000000));
}

// An absent opacity is fully opaque; values are clamped into [0, 1], so 1.5 gives 1, and a
// non-finite one gives 1.
double opacityOf(const ShapeProperties& properties, quint16 id) {
    const double opacity = properties.fixed(id).value_or(1.0);
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
}

LineDash dashOf(quint32 value) {
    static constexpr std::array<LineDash, 11> dashes = {
        LineDash::Solid,         LineDash::SystemDash,       LineDash::SystemDot,
        LineDash::SystemDashDot, LineDash::SystemDashDotDot, LineDash::Dot,
        LineDash::Dash,          LineDash::LongDash,         LineDash::DashDot,
        LineDash::LongDashDot,   LineDash::LongDashDotDot};
    // Codes 0 to 10 map in table order; any other code is solid.
    return value < dashes.size() ? dashes[value] : LineDash::Solid;
}

LineCompound compoundOf(quint32 value) {
    static constexpr std::array<LineCompound, 5> compounds = {
        LineCompound::Single, LineCompound::Double, LineCompound::ThickThin,
        LineCompound::ThinThick, LineCompound::Triple};
    // Codes 0 to 4 map in table order; any other code is single.
    return value < compounds.size() ? compounds[value] : LineCompound::Single;
}

// 0 is bevel, 1 is miter and every other value round; an absent join is read as 2, so round.
LineJoin joinOf(quint32 value) {
    if (value == 0)
        return LineJoin::Bevel;
    if (value == 1)
        return LineJoin::Miter;
    return LineJoin::Round;
}

// 0 is round, 1 is square and every other value flat; an absent cap is read as 2, so flat.
LineCap capOf(quint32 value) {
    if (value == 0)
        return LineCap::Round;
    if (value == 1)
        return LineCap::Square;
    return LineCap::Flat;
}

} // namespace

void readLineAndShadow(const ShapeProperties& properties, Shape& shape) {
    if (properties.flag(pid::lineStyleBooleans, lineBit).value_or(false)) {
        ShapeOutline outline;
        outline.colour = colourOf(properties.value(pid::lineColor).value_or(0));
        outline.colour.setAlphaF(float(opacityOf(properties, pid::lineOpacity)));
        // An absent width gives exactly one pixel.
        outline.width = properties.value(pid::lineWidth).value_or(defaultLineWidth) / emuPerPixel;
        outline.dash = dashOf(properties.value(pid::lineDashing).value_or(0));
        outline.compound = compoundOf(properties.value(pid::lineStyle).value_or(0));
        outline.join = joinOf(properties.value(pid::lineJoinStyle).value_or(2));
        outline.cap = capOf(properties.value(pid::lineEndCapStyle).value_or(2));
        shape.outline = outline;
    }
    if (properties.flag(pid::shadowStyleBooleans, shadowBit).value_or(false)) {
        ShadowEffect shadow;
        shadow.colour = colourOf(properties.value(pid::shadowColor).value_or(defaultShadowColour));
        shadow.colour.setAlphaF(float(opacityOf(properties, pid::shadowOpacity)));
        const double x =
            properties.signedValue(pid::shadowOffsetX).value_or(defaultShadowOffset) / emuPerPixel;
        const double y =
            properties.signedValue(pid::shadowOffsetY).value_or(defaultShadowOffset) / emuPerPixel;
        shadow.distance = std::hypot(x, y);
        // Degrees from the positive x axis toward positive y: offsets x 0 and y 25400 give 90.
        shadow.direction = std::atan2(y, x) * 180.0 / std::numbers::pi;
        shape.effects.outerShadow = shadow;
    }
}

} // namespace deck::ppt
