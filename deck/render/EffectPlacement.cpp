/*
 * Places the copies that effects draw around a shape and works out how far they reach past it.
 * placement turns an effect's alignment, scale, distance and direction into a CopyPlacement.
 * CopyPlacement::placed maps a box by scaling it about the anchor and then moving it.
 * effectMargins joins the shape's box with each present effect's placed and blurred rect, and
 * turns how far the union sticks out on each side into whole pixels. effectLength and scale hold
 * lengths and factors to finite, bounded values first.
 */
#include "EffectPlacement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deck {

namespace {

// Lengths beyond this are taken as this: no effect reaches further.
constexpr double maxLength = 1e6;
constexpr double maxScale = 100;

double scale(double value) {
    // A non-finite scale counts as 1 and leaves the copy unscaled.
    return std::isfinite(value) ? std::clamp(value, -maxScale, maxScale) : 1.0;
}

QPointF offsetOf(double distance, double directionDegrees) {
    // Degrees clockwise from the right, with y growing downward: 0 moves right and 90 moves down.
    const double radians =
        (std::isfinite(directionDegrees) ? directionDegrees : 0.0) * std::numbers::pi / 180.0;
    const double d = effectLength(distance);
    return QPointF(d * std::cos(radians), d * std::sin(radians));
}

QPointF anchorOf(const QRectF& box, EffectAlign align) {
    switch (align) {
    case EffectAlign::TopLeft:
        return box.topLeft();
    case EffectAlign::Top:
        return QPointF(box.center().x(), box.top());
    case EffectAlign::TopRight:
        return box.topRight();
    case EffectAlign::Left:
        return QPointF(box.left(), box.center().y());
    case EffectAlign::Centre:
        return box.center();
    case EffectAlign::Right:
        return QPointF(box.right(), box.center().y());
    case EffectAlign::BottomLeft:
        return box.bottomLeft();
    case EffectAlign::Bottom:
        return QPointF(box.center().x(), box.bottom());
    case EffectAlign::BottomRight:
        return box.bottomRight();
    }
    return box.center();
}

CopyPlacement placement(const QRectF& box, double scaleX, double scaleY, EffectAlign align,
                        double distance, double direction) {
    return {anchorOf(box, align), scale(scaleX), scale(scaleY), offsetOf(distance, direction)};
}

// One axis of a placed box: where it starts and how long it is, flipped back to a positive
// length when the scale mirrors it.
std::pair<double, double> placedSpan(double start, double length, double anchor, double factor,
                                     double moved) {
    // Scales about the anchor, then moves: start maps to factor * (start - anchor) + anchor +
    // moved. Example: start 0, length 100, anchor 100 and factor -1 give start 200 and length
    // -100. That is flipped to start 100 and length 100, a mirror on the right.
    const double shift = (anchor + moved) + -anchor * factor;
    double placedStart = factor * start + shift;
    double placedLength = factor * length;
    if (placedLength < 0) {
        placedLength = -placedLength;
        placedStart -= placedLength;
    }
    return {placedStart, placedLength};
}

QRectF shadowRect(const QRectF& box, const ShadowEffect& shadow) {
    const QRectF moved = shadowPlacement(box, shadow).placed(box);
    const double blur = effectLength(shadow.blur);
    return moved.adjusted(-blur, -blur, blur, blur);
}

// The part of the reflection that shows: from its edge next to the shape to endPosition.
QRectF reflectionRect(const QRectF& box, const ReflectionEffect& reflection) {
    const QRectF moved = reflectionPlacement(box, reflection).placed(box);
    // A non-finite end position shows the whole reflection. The kept part is measured from the top
    // of the placed rect.
    const double shown =
        std::clamp(std::isfinite(reflection.endPosition) ? reflection.endPosition : 1.0, 0.0, 1.0);
    QRectF visible = moved;
    visible.setHeight(moved.height() * shown);
    const double blur = effectLength(reflection.blur);
    return visible.adjusted(-blur, -blur, blur, blur);
}

int reachPast(double edge) {
    // The 1e-6 lets floating noise such as 3.0000001 round to 3 rather than 4. An effect that does
    // not pass the edge adds nothing.
    return edge > 0 ? int(std::ceil(std::min(edge, maxLength) - 1e-6)) : 0;
}

} // namespace

double effectLength(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, maxLength) : 0.0;
}

QRectF CopyPlacement::placed(const QRectF& box) const {
    const auto [x, width] = placedSpan(box.x(), box.width(), anchor.x(), scaleX, offset.x());
    const auto [y, height] = placedSpan(box.y(), box.height(), anchor.y(), scaleY, offset.y());
    return QRectF(x, y, width, height);
}

CopyPlacement shadowPlacement(const QRectF& box, const ShadowEffect& shadow) {
    return placement(box, shadow.scaleX, shadow.scaleY, shadow.align, shadow.distance,
                     shadow.direction);
}

CopyPlacement reflectionPlacement(const QRectF& box, const ReflectionEffect& reflection) {
    return placement(box, reflection.scaleX, reflection.scaleY, reflection.align,
                     reflection.distance, reflection.direction);
}

QMargins effectMargins(const ShapeEffects& effects, QSize contentSize) {
    // The box sits at the origin, so each margin is how far the union passes the content's edge on
    // that side.
    const QRectF box(QPointF(0, 0), QSizeF(contentSize));
    QRectF reach = box;
    if (effects.outerShadow)
        reach |= shadowRect(box, *effects.outerShadow);
    if (effects.glow) {
        const double radius = effectLength(effects.glow->radius);
        reach |= box.adjusted(-radius, -radius, radius, radius);
    }
    if (effects.reflection)
        reach |= reflectionRect(box, *effects.reflection);
    return QMargins(reachPast(box.left() - reach.left()), reachPast(box.top() - reach.top()),
                    reachPast(reach.right() - box.right()),
                    reachPast(reach.bottom() - box.bottom()));
}

} // namespace deck
