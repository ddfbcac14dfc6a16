#pragma once

#include "../Model.h"

#include <QPainterPath>
#include <QRectF>
#include <optional>

namespace deck {

// The outline of a shape's geometry laid into `box`, in the box's space: the union of the paths
// that fill. nullopt when the geometry is the box itself: no geometry, "rect", a preset the
// engine's table does not hold, or paths that fill nothing.
std::optional<QPainterPath> geometryOutline(const ShapeGeometry& geometry, const QRectF& box);

} // namespace deck
