#pragma once

#include "../Model.h"
#include "OutlineReach.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace deck {

// Draws the outline along the edges of `box` (half of it outside), in the space that
// `toDevice` maps onto the painter's device: its dashes, compound lines, joins and caps.
// `geometry`, when given, is the shape's outline path in the same space as `box` (an ellipse,
// a rounded rectangle); the parallel lines of a compound line are then the path scaled about
// the box's centre, exact for rectangles and close for convex shapes.
void drawOutline(QPainter& painter, const ShapeOutline& outline, const QRectF& box,
                 const QTransform& toDevice, const QPainterPath& geometry = {});

} // namespace deck
