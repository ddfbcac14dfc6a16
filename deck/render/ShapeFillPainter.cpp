/*
 * Turns a shape's fill into Qt painting: solid colours fill directly, linear and radial gradients
 * become QGradient brushes sized from the box, and preset patterns are looked up by name and laid
 * over a background fill. paintShapeFill is the only entry point. It sets the painter's transform
 * to toDevice for the fill and restores the painter's state afterwards, so the caller's transform,
 * pen and hints come back unchanged.
 */
#include "ShapeFillPainter.h"

#include "ToolkitColour.h"

#include <QBrush>
#include <QGradient>
#include <cmath>
#include <numbers>

namespace deck {

namespace {

// Pairs a preset pattern name with the Qt brush style that stands in for it; several names share
// one style.
struct PatternBrush {
    const char* name;
    Qt::BrushStyle style;
};

// The preset patterns by how much of the foreground they show and which way their lines run.
constexpr PatternBrush patternBrushes[] = {
    {"pct5", Qt::Dense7Pattern},       {"pct10", Qt::Dense7Pattern},
    {"pct20", Qt::Dense6Pattern},      {"pct25", Qt::Dense6Pattern},
    {"pct30", Qt::Dense5Pattern},      {"pct40", Qt::Dense5Pattern},
    {"pct50", Qt::Dense4Pattern},      {"pct60", Qt::Dense3Pattern},
    {"pct70", Qt::Dense3Pattern},      {"pct75", Qt::Dense2Pattern},
    {"pct80", Qt::Dense2Pattern},      {"pct90", Qt::Dense1Pattern},
    {"horz", Qt::HorPattern},          {"ltHorz", Qt::HorPattern},
    {"dkHorz", Qt::HorPattern},        {"narHorz", Qt::HorPattern},
    {"wdHorz", Qt::HorPattern},        {"dashHorz", Qt::HorPattern},
    {"vert", Qt::VerPattern},          {"ltVert", Qt::VerPattern},
    {"dkVert", Qt::VerPattern},        {"narVert", Qt::VerPattern},
    {"wdVert", Qt::VerPattern},        {"dashVert", Qt::VerPattern},
    {"cross", Qt::CrossPattern},       {"smGrid", Qt::CrossPattern},
    {"lgGrid", Qt::CrossPattern},      {"dnDiag", Qt::FDiagPattern},
    {"ltDnDiag", Qt::FDiagPattern},    {"dkDnDiag", Qt::FDiagPattern},
    {"wdDnDiag", Qt::FDiagPattern},    {"dashDnDiag", Qt::FDiagPattern},
    {"upDiag", Qt::BDiagPattern},      {"ltUpDiag", Qt::BDiagPattern},
    {"dkUpDiag", Qt::BDiagPattern},    {"wdUpDiag", Qt::BDiagPattern},
    {"dashUpDiag", Qt::BDiagPattern},  {"diagCross", Qt::DiagCrossPattern},
    {"smCheck", Qt::DiagCrossPattern}, {"lgCheck", Qt::CrossPattern},
};

// Linear search by exact name; a name not in the table falls back to Dense4Pattern, the
// half-covered pattern.
Qt::BrushStyle patternStyle(const QString& name) {
    for (const PatternBrush& entry : patternBrushes)
        if (name == QLatin1String(entry.name))
            return entry.style;
    return Qt::Dense4Pattern;
}

// Stop positions go straight to setColorAt, and QGradient takes positions from 0 to 1 along the
// gradient.
void addStops(QGradient& gradient, const std::vector<GradientStop>& stops) {
    for (const GradientStop& stop : stops)
        gradient.setColorAt(stop.position, toQColor(stop.colour));
}

// The angle is in degrees with y pointing down, so 90 degrees runs from top to bottom.
QBrush linearBrush(const ShapeFill& fill, const QRectF& box) {
    const double radians = fill.angleDegrees * std::numbers::pi / 180.0;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // The gradient spans the box along its direction: from the corner behind to the one ahead.
    const double half =
        (std::abs(box.width() * direction.x()) + std::abs(box.height() * direction.y())) / 2;
    const QPointF centre = box.center();
    // Example: a 200 x 100 box at angle 0 gives half 100, so the gradient runs from the left
    // edge's midpoint to the right edge's. At 90 degrees half is 50 and it runs from top to
    // bottom.
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    addStops(gradient, fill.stops);
    return QBrush(gradient);
}

QBrush radialBrush(const ShapeFill& fill, const QRectF& box) {
    // Half the diagonal, so the last stop reaches the corners: a 300 x 400 box gives radius 250
    // around its centre.
    const double radius = std::hypot(box.width(), box.height()) / 2;
    QRadialGradient gradient(box.center(), radius);
    addStops(gradient, fill.stops);
    return QBrush(gradient);
}

} // namespace

void paintShapeFill(QPainter& painter, const ShapeFill& fill, const QPainterPath& area,
                    const QRectF& box, const QTransform& toDevice) {
    if (fill.kind == ShapeFill::Kind::None)
        return;
    painter.save();
    // setTransform replaces rather than combines, so toDevice must already hold the whole mapping;
    // the restore at the end undoes it.
    painter.setTransform(toDevice);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen, fillPath covers only the interior and nothing is stroked here.
    painter.setPen(Qt::NoPen);
    switch (fill.kind) {
    case ShapeFill::Kind::Solid:
        painter.fillPath(area, toQColor(fill.colour));
        break;
    case ShapeFill::Kind::LinearGradient:
        painter.fillPath(area, linearBrush(fill, box));
        break;
    case ShapeFill::Kind::RadialGradient:
        painter.fillPath(area, radialBrush(fill, box));
        break;
    case ShapeFill::Kind::Pattern:
        // Qt pattern brushes leave their gaps unpainted, so the background colour goes down first
        // and shows through the holes in the foreground pattern.
        painter.fillPath(area, toQColor(fill.background));
        painter.fillPath(area, QBrush(toQColor(fill.colour), patternStyle(fill.pattern)));
        break;
    // This case already returned above; it is listed so the switch covers every kind.
    case ShapeFill::Kind::None:
        break;
    }
    painter.restore();
}

} // namespace deck
