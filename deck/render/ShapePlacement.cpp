#include "ShapePlacement.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace deck {

namespace {

constexpr double epsilon = 1e-9;

bool finiteRect(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// The sine and cosine of a turn by `degrees`, exact for the right angles.
std::pair<double, double> sineAndCosine(double degrees) {
    if (degrees == 90 || degrees == -270)
        return {1, 0};
    if (degrees == 270 || degrees == -90)
        return {-1, 0};
    if (degrees == 180)
        return {0, -1};
    if (degrees == 0)
        return {0, 1};
    const double radians = degrees * std::numbers::pi / 180;
    return {std::sin(radians), std::cos(radians)};
}

// Moves a member's box from the group's child space into the space the group's box lies in,
// then turns and flips it with the group about the group's centre.
void placeInParent(Shape& member, const Shape& group) {
    const QRectF box = group.bounds;
    const QRectF space = group.childSpace;
    const bool spaceUsable = finiteRect(space);
    const QPointF origin = spaceUsable ? space.topLeft() : QPointF();
    const double scaleX = spaceUsable && space.width() > epsilon ? box.width() / space.width() : 1;
    const double scaleY =
        spaceUsable && space.height() > epsilon ? box.height() / space.height() : 1;
    const QRectF& bounds = member.bounds;
    const QRectF stretched(box.x() + (bounds.x() - origin.x()) * scaleX,
                           box.y() + (bounds.y() - origin.y()) * scaleY, bounds.width() * scaleX,
                           bounds.height() * scaleY);

    // The group flips first, then turns about its centre (clockwise, y pointing down): its
    // flip mirrors the member's own turn.
    const QPointF offset = stretched.center() - box.center();
    const double x = group.flipHorizontal ? -offset.x() : offset.x();
    const double y = group.flipVertical ? -offset.y() : offset.y();
    const auto [sine, cosine] = sineAndCosine(group.rotationDegrees);
    const QPointF centre = box.center() + QPointF(x * cosine - y * sine, x * sine + y * cosine);
    member.bounds = QRectF(centre.x() - stretched.width() / 2, centre.y() - stretched.height() / 2,
                           stretched.width(), stretched.height());

    const bool mirrored = group.flipHorizontal != group.flipVertical;
    member.rotationDegrees =
        group.rotationDegrees + (mirrored ? -member.rotationDegrees : member.rotationDegrees);
    member.flipHorizontal = member.flipHorizontal != group.flipHorizontal;
    member.flipVertical = member.flipVertical != group.flipVertical;
}

} // namespace

Shape placedOnSlide(const Shape& member, std::span<const Shape* const> groups) {
    Shape placed = member;
    // A group without a box gives its members no place on the slide: they keep their own.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        if (!placed.hasBounds || !(*group)->hasBounds)
            break;
        placeInParent(placed, **group);
    }
    return placed;
}

} // namespace deck
