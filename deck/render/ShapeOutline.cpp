/*
 * Strokes a shape's outline with Qt pens. The compound kind splits the line into parallel strips.
 * Each strip is the outline path scaled about the box's centre so that its edge sits at the
 * strip's offset, and each has its own pen width. Dash presets and custom dashes are counted in
 * whole-line widths and rescaled per strip so the dashes of all strips line up. Joins, caps and
 * the miter limit map straight onto QPen.
 */
#include "ShapeOutline.h"

#include "ToolkitColour.h"

#include <QPen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace deck {

namespace {

// Lower bound for a custom dash or gap length, in line widths, so no entry reaches zero.
constexpr double minDashLength = 0.01;

// One of the parallel lines of a compound line: its centre's distance outside the box's
// edge and its width, both as fractions of the whole line's width.
struct Strip {
    double offset;
    double width;
};

// Offsets run from -0.5 (inner edge of the whole line) to 0.5 (outer edge), and each strip's
// offset plus or minus half its width stays in that range. For example, ThickThin's thick strip
// spans 0 to 0.5 and its thin one spans -0.5 to -0.25.
std::vector<Strip> stripsOf(LineCompound compound) {
    switch (compound) {
    case LineCompound::Single:
        return {{0, 1}};
    case LineCompound::Double: // line, gap, line of a third each
        return {{1.0 / 3, 1.0 / 3}, {-1.0 / 3, 1.0 / 3}};
    case LineCompound::ThickThin: // thick outside, gap and thin inside: 2 : 1 : 1
        return {{0.25, 0.5}, {-0.375, 0.25}};
    case LineCompound::ThinThick:
        return {{0.375, 0.25}, {-0.25, 0.5}};
    case LineCompound::Triple: // thin, gap, thick, gap, thin: 1 : 1 : 2 : 1 : 1
        return {{5.0 / 12, 1.0 / 6}, {0, 1.0 / 3}, {-5.0 / 12, 1.0 / 6}};
    }
    // Fallback for a value outside the enum: one plain strip.
    return {{0, 1}};
}

// Dash and space lengths in multiples of the line's width; empty for a solid line.
QList<qreal> dashPattern(const ShapeOutline& outline) {
    switch (outline.dash) {
    case LineDash::Solid:
        return {};
    case LineDash::Dot:
        return {1, 3};
    case LineDash::Dash:
        return {4, 3};
    case LineDash::LongDash:
        return {8, 3};
    case LineDash::DashDot:
        return {4, 3, 1, 3};
    case LineDash::LongDashDot:
        return {8, 3, 1, 3};
    case LineDash::LongDashDotDot:
        return {8, 3, 1, 3, 1, 3};
    case LineDash::SystemDash:
        return {3, 1};
    case LineDash::SystemDot:
        return {1, 1};
    case LineDash::SystemDashDot:
        return {3, 1, 1, 1};
    case LineDash::SystemDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case LineDash::Custom: {
        // Non-finite lengths become the minimum and the others are clamped to 0.01 through 10000.
        // An odd count repeats its last length so that dashes and gaps pair up, e.g. {2, 1, 3}
        // becomes {2, 1, 3, 3}.
        QList<qreal> pattern;
        for (const double length : outline.customDash)
            pattern.append(std::isfinite(length) ? std::clamp(length, minDashLength, 1e4)
                                                 : minDashLength);
        if (pattern.size() % 2 == 1)
            pattern.append(pattern.back());
        return pattern;
    }
    }
    return {};
}

Qt::PenJoinStyle joinOf(LineJoin join) {
    switch (join) {
    case LineJoin::Round:
        return Qt::RoundJoin;
    case LineJoin::Bevel:
        return Qt::BevelJoin;
    case LineJoin::Miter:
        return Qt::MiterJoin;
    }
    // Fallback for a value outside the enum.
    return Qt::RoundJoin;
}

Qt::PenCapStyle capOf(LineCap cap) {
    switch (cap) {
    case LineCap::Flat:
        return Qt::FlatCap;
    case LineCap::Round:
        return Qt::RoundCap;
    case LineCap::Square:
        return Qt::SquareCap;
    }
    return Qt::FlatCap;
}

} // namespace

void drawOutline(QPainter& painter, const ShapeOutline& outline, const QRectF& box,
                 const QTransform& toDevice, const QPainterPath& geometry) {
    const double width = drawnOutlineWidth(outline);
    // The negated test also turns away a NaN width; a fully transparent colour would draw nothing,
    // so it is skipped as well.
    if (!(width > 0) || outline.colour.alpha8() == 0)
        return;
    QPainterPath path = geometry;
    // Without a geometry path, the outline follows the box's rectangle.
    if (path.isEmpty())
        path.addRect(box);
    const QList<qreal> pattern = dashPattern(outline);
    const QPointF centre = box.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(toDevice);
    painter.setBrush(Qt::NoBrush);
    for (const Strip& strip : stripsOf(outline.compound)) {
        // Example: a 100 x 50 box with width 6 and a Double line. The outer strip grows by 2, so
        // the path is scaled to 104 x 54 about the centre and each edge moves 2 outward. The inner
        // strip shrinks it to 96 x 46.
        const double grow = strip.offset * width;
        const double grownWidth = box.width() + 2 * grow;
        const double grownHeight = box.height() + 2 * grow;
        // A strip that would shrink the box to nothing is skipped. A zero-size box is skipped too,
        // because the scale below divides by its sides.
        if (!(grownWidth > 0) || !(grownHeight > 0) || !(box.width() > 0) || !(box.height() > 0))
            continue;
        QTransform scaled;
        scaled.translate(centre.x(), centre.y());
        scaled.scale(grownWidth / box.width(), grownHeight / box.height());
        scaled.translate(-centre.x(), -centre.y());
        QPen pen(toQColor(outline.colour), strip.width * width);
        pen.setJoinStyle(joinOf(outline.join));
        // A non-finite miter limit falls back to 8, and anything below 1 is raised to 1.
        pen.setMiterLimit(std::isfinite(outline.miterLimit) ? std::max(1.0, outline.miterLimit)
                                                            : 8.0);
        pen.setCapStyle(capOf(outline.cap));
        if (!pattern.isEmpty()) {
            // The pattern counts in the whole line's width; the pen counts in its own.
            QList<qreal> scaledPattern;
            // Example: Dash {4, 3} on a Double strip of width 1/3 becomes {12, 9} pen widths. For
            // a 6-pixel line the pen is 2 pixels, giving 24 and 18 pixels, which equals 4 and 3
            // whole-line widths.
            for (const qreal length : pattern)
                scaledPattern.append(length / strip.width);
            pen.setDashPattern(scaledPattern);
        }
        painter.setPen(pen);
        painter.drawPath(scaled.map(path));
    }
    painter.restore();
}

} // namespace deck
