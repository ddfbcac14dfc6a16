#include "LineAndShadow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace deck::ppt {

namespace {

// Line and shadow properties of the drawing property table.
namespace linePid {
inline constexpr quint16 lineColor = 0x01C0;
inline constexpr quint16 lineOpacity = 0x01C1;
inline constexpr quint16 lineWidth = 0x01CB;
inline constexpr quint16 lineStyle = 0x01CD;
inline constexpr quint16 lineDashing = 0x01CE;
inline constexpr quint16 lineJoinStyle = 0x01D6;
inline constexpr quint16 lineEndCapStyle = 0x01D7;
inline constexpr quint16 lineStyleBooleans = 0x01FF;
inline constexpr quint16 shadowColor = 0x0201;
inline constexpr quint16 shadowOpacity = 0x0204;
inline constexpr quint16 shadowOffsetX = 0x0205;
inline constexpr quint16 shadowOffsetY = 0x0206;
inline constexpr quint16 shadowStyleBooleans = 0x023F;
} // namespace linePid

constexpr int lineBit = 3;   // fLine in lineStyleBooleans
constexpr int shadowBit = 1; // fShadow in shadowStyleBooleans
constexpr double emuPerPixel = 9525.0;
constexpr quint32 defaultLineWidth = 9525;
constexpr qint32 defaultShadowOffset = 25400;
constexpr quint32 defaultShadowColour = 0x808080;
constexpr quint32 schemeIndexFlag = 0x08000000;
constexpr quint32 paletteOrSystemFlags = 0x01000000 | 0x02000000 | 0x04000000 | 0x10000000;

// The colours of the default colour scheme: background, text and lines, shadows, title
// text, fills, accent, accent and hyperlink, accent and followed hyperlink.
constexpr std::array<QRgb, 8> defaultScheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000,
                                               0xBBE0E3, 0x333399, 0x009999, 0x99CC00};

// An OfficeArtCOLORREF: red, green and blue bytes, or a scheme index in the red byte.
QColor colourOf(quint32 value) {
    if (value & schemeIndexFlag) {
        const quint32 index = value & 0xFF;
        return index < defaultScheme.size() ? QColor::fromRgb(defaultScheme[index])
                                            : QColor(Qt::black);
    }
    if (value & paletteOrSystemFlags)
        return QColor(Qt::black);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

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
    return value < dashes.size() ? dashes[value] : LineDash::Solid;
}

LineCompound compoundOf(quint32 value) {
    static constexpr std::array<LineCompound, 5> compounds = {
        LineCompound::Single, LineCompound::Double, LineCompound::ThickThin,
        LineCompound::ThinThick, LineCompound::Triple};
    return value < compounds.size() ? compounds[value] : LineCompound::Single;
}

LineJoin joinOf(quint32 value) {
    if (value == 0)
        return LineJoin::Bevel;
    if (value == 1)
        return LineJoin::Miter;
    return LineJoin::Round;
}

LineCap capOf(quint32 value) {
    if (value == 0)
        return LineCap::Round;
    if (value == 1)
        return LineCap::Square;
    return LineCap::Flat;
}

} // namespace

void readLineAndShadow(const ShapeProperties& properties, Shape& shape) {
    if (properties.flag(linePid::lineStyleBooleans, lineBit).value_or(false)) {
        ShapeOutline outline;
        outline.colour = colourOf(properties.value(linePid::lineColor).value_or(0));
        outline.colour.setAlphaF(float(opacityOf(properties, linePid::lineOpacity)));
        outline.width =
            properties.value(linePid::lineWidth).value_or(defaultLineWidth) / emuPerPixel;
        outline.dash = dashOf(properties.value(linePid::lineDashing).value_or(0));
        outline.compound = compoundOf(properties.value(linePid::lineStyle).value_or(0));
        outline.join = joinOf(properties.value(linePid::lineJoinStyle).value_or(2));
        outline.cap = capOf(properties.value(linePid::lineEndCapStyle).value_or(2));
        shape.outline = outline;
    }
    if (properties.flag(linePid::shadowStyleBooleans, shadowBit).value_or(false)) {
        ShadowEffect shadow;
        shadow.colour =
            colourOf(properties.value(linePid::shadowColor).value_or(defaultShadowColour));
        shadow.colour.setAlphaF(float(opacityOf(properties, linePid::shadowOpacity)));
        const double x =
            properties.signedValue(linePid::shadowOffsetX).value_or(defaultShadowOffset) /
            emuPerPixel;
        const double y =
            properties.signedValue(linePid::shadowOffsetY).value_or(defaultShadowOffset) /
            emuPerPixel;
        shadow.distance = std::hypot(x, y);
        shadow.direction = std::atan2(y, x) * 180.0 / std::numbers::pi;
        shape.effects.outerShadow = shadow;
    }
}

} // namespace deck::ppt
