/*
 * Turns a shape's geometry into a Qt outline laid over a pixel box. geometryOutline looks up a
 * preset and lays the shape's own adjustments over the preset's. It evaluates adjustments, then
 * guides, into one GuideValues sized in EMU. It then runs a PathBuilder over each filled path and
 * unites what they draw. Each PathBuilder reads its arguments through that shared table and keeps
 * the pen in the path's own units, mapping each point into the box only as it is added, so arcs
 * can be worked out from the unmapped pen.
 */
#include "GeometryOutline.h"

#include "GuideFormula.h"
#include "PresetGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deck {

namespace {

// Guides and custom paths measure in EMU: 914400 to the inch, 96 pixels to the inch.
constexpr double emuPerPixel = 9525.0;
// Arc angles come in 60000ths of a degree, as the formulas write them: 5400000 is 90 degrees.
constexpr double unitsPerDegree = 60000.0;
constexpr double largestCoordinate = 1e7;

double degreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The adjustments a preset starts from, with those the shape gives in their place.
std::vector<GeometryGuide> mergedAdjustments(const std::vector<GeometryGuide>& defaults,
                                             const std::vector<GeometryGuide>& given) {
    // Starting from the defaults keeps their order. A given name only swaps the formula in place,
    // so later defaults that use it see the new value. Names the preset lacks go at the end.
    // Example: default adj "val 50000" and given adj "val 25000" leave one adj with "val 25000". A
    // name given twice keeps the later formula.
    std::vector<GeometryGuide> merged = defaults;
    for (const GeometryGuide& guide : given) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const GeometryGuide& old) { return old.name == guide.name; });
        if (same != merged.end())
            same->formula = guide.formula;
        else
            merged.push_back(guide);
    }
    return merged;
}

// Builds one path of the geometry; `toBox` maps the path's units into the box.
class PathBuilder {
public:
    PathBuilder(const GuideValues& values, const QTransform& toBox)
        : values_(values), toBox_(toBox) {
        // Winding fill lets overlapping subpaths of one path fill together instead of cancelling
        // where they cross.
        path_.setFillRule(Qt::WindingFill);
    }

    void run(const GeometryPath& path) {
        using Kind = GeometryCommand::Kind;
        // A command with too few arguments is skipped and leaves the pen where it was; each
        // argument may be a number or a guide name.
        for (const GeometryCommand& command : path.commands) {
            const auto& args = command.arguments;
            switch (command.kind) {
            case Kind::MoveTo:
                if (args.size() >= 2) {
                    // current_ stays in path units, unmapped, because arc() works out its centre
                    // from it in the path's own space.
                    current_ = point(args[0], args[1]);
                    path_.moveTo(toBox_.map(current_));
                }
                break;
            case Kind::LineTo:
                if (args.size() >= 2) {
                    current_ = point(args[0], args[1]);
                    path_.lineTo(toBox_.map(current_));
                }
                break;
            case Kind::CubicTo:
                if (args.size() >= 6) {
                    const QPointF first = point(args[0], args[1]);
                    const QPointF second = point(args[2], args[3]);
                    current_ = point(args[4], args[5]);
                    path_.cubicTo(toBox_.map(first), toBox_.map(second), toBox_.map(current_));
                }
                break;
            case Kind::QuadTo:
                if (args.size() >= 4) {
                    const QPointF control = point(args[0], args[1]);
                    current_ = point(args[2], args[3]);
                    path_.quadTo(toBox_.map(control), toBox_.map(current_));
                }
                break;
            case Kind::ArcTo:
                // The arguments are wR, hR, stAng and swAng; the radii stay in path units and the
                // angles become degrees, so 5400000 gives 90.
                if (args.size() >= 4)
                    arc(values_.value(args[0]), values_.value(args[1]),
                        values_.value(args[2]) / unitsPerDegree,
                        values_.value(args[3]) / unitsPerDegree);
                break;
            case Kind::Close:
                path_.closeSubpath();
                break;
            }
        }
    }

    const QPainterPath& path() const { return path_; }

private:
    QPointF point(const QString& x, const QString& y) const {
        // Clamping keeps huge guide results from reaching the transform and QPainterPath.
        return {std::clamp(values_.value(x), -largestCoordinate * emuPerPixel,
                           largestCoordinate * emuPerPixel),
                std::clamp(values_.value(y), -largestCoordinate * emuPerPixel,
                           largestCoordinate * emuPerPixel)};
    }

    // The arc's angles are those of the ellipse as drawn; the ellipse's own parameter differs
    // from them where its radii differ.
    static double parameterOf(double degrees, double radiusX, double radiusY) {
        const double radians = degreesToRadians(degrees);
        // Example: radii 2 and 1 at 45 degrees give atan2(2·0.707, 1·0.707), about 63.4 degrees of
        // the parameter.
        return std::atan2(radiusX * std::sin(radians), radiusY * std::cos(radians)) * 180.0 /
               std::numbers::pi;
    }

    void arc(double radiusX, double radiusY, double startDegrees, double sweepDegrees) {
        radiusX = std::abs(radiusX);
        radiusY = std::abs(radiusY);
        // The negated test also refuses NaN radii. Nothing is drawn and the pen stays put.
        if (!(radiusX > 0 && radiusY > 0) || !std::isfinite(sweepDegrees))
            return;
        sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
        const double start = parameterOf(startDegrees, radiusX, radiusY);
        double end = parameterOf(startDegrees + sweepDegrees, radiusX, radiusY);
        // atan2 folds both ends into (-180, 180], so their difference can lose its sign. For
        // example, a start of 170 and a sweep of 20 give ends of 170 and -170, a difference of
        // -340, which becomes 20 after adding 360. A full turn keeps the requested sweep, since
        // both ends would fold onto the same point.
        double sweep = end - start;
        if (std::abs(sweepDegrees) >= 360.0)
            sweep = sweepDegrees;
        else if (sweepDegrees > 0 && sweep < 0)
            sweep += 360.0;
        else if (sweepDegrees < 0 && sweep > 0)
            sweep -= 360.0;
        const double startRadians = degreesToRadians(start);
        // The centre is found by stepping back from the pen along the start angle, so the arc
        // begins exactly at the current point.
        const QPointF centre(current_.x() - radiusX * std::cos(startRadians),
                             current_.y() - radiusY * std::sin(startRadians));
        const double endRadians = degreesToRadians(start + sweep);
        // The pen moves to the arc's end so that the next command continues from there.
        current_ = {centre.x() + radiusX * std::cos(endRadians),
                    centre.y() + radiusY * std::sin(endRadians)};
        // Drawn as line segments of at most five degrees: the mapping into the box may turn the
        // ellipse's axes, which Qt's own arcs cannot follow.
        const int steps = std::max(1, int(std::ceil(std::abs(sweep) / 5.0)));
        // Example: a 90-degree sweep gives 18 segments; a zero sweep gives a single segment to the
        // start point.
        for (int step = 1; step <= steps; ++step) {
            const double angle = degreesToRadians(start + sweep * step / steps);
            path_.lineTo(toBox_.map(QPointF(centre.x() + radiusX * std::cos(angle),
                                            centre.y() + radiusY * std::sin(angle))));
        }
    }

    // A reference: the GuideValues must outlive the builder, as the local in geometryOutline does.
    const GuideValues& values_;
    QTransform toBox_;
    QPainterPath path_;
    QPointF current_;
};

} // namespace

std::optional<QPainterPath> geometryOutline(const ShapeGeometry& geometry, const QRectF& box) {
    // A box of zero, negative or NaN width or height has no outline.
    if (!(box.width() > 0 && box.height() > 0))
        return std::nullopt;
    ShapeGeometry resolved = geometry;
    if (!geometry.preset.isEmpty()) {
        // "rect" is refused before the table is consulted, since its outline is the box itself.
        if (geometry.preset == QLatin1String("rect"))
            return std::nullopt;
        std::optional<ShapeGeometry> preset = presetGeometry(geometry.preset);
        if (!preset)
            return std::nullopt;
        resolved = std::move(*preset);
        // Geometry without a preset keeps its own adjustments, guides and paths as they are.
        resolved.adjustments = mergedAdjustments(resolved.adjustments, geometry.adjustments);
    }
    if (resolved.paths.empty())
        return std::nullopt;

    // Guides measure the box in EMU: a box 100 pixels wide gives w = 952500.
    const double width = box.width() * emuPerPixel;
    const double height = box.height() * emuPerPixel;
    GuideValues values(width, height);
    // Adjustments go first so that guide formulas can use the adjustment names.
    values.evaluate(resolved.adjustments);
    values.evaluate(resolved.guides);

    std::optional<QPainterPath> outline;
    for (const GeometryPath& path : resolved.paths) {
        if (!path.filled)
            continue;
        // A path with a coordinate space of its own is stretched over the box.
        const double unitsX = path.width > 0 ? path.width : width;
        // Example: a path with w = 21600 over a 100-pixel box scales x by 100/21600; a path
        // without its own size is in EMU, scaled by 1/9525.
        const double unitsY = path.height > 0 ? path.height : height;
        const QTransform toBox =
            QTransform::fromScale(box.width() / unitsX, box.height() / unitsY) *
            QTransform::fromTranslate(box.x(), box.y());
        PathBuilder builder(values, toBox);
        builder.run(path);
        if (builder.path().isEmpty())
            continue;
        // united merges overlapping paths into one outline, so the shared areas are not counted
        // twice.
        outline = outline ? outline->united(builder.path()) : builder.path();
    }
    // Paths whose union has no area, such as a lone line, count as filling nothing.
    if (outline && outline->boundingRect().isEmpty())
        return std::nullopt;
    return outline;
}

} // namespace deck
