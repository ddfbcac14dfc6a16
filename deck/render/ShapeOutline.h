#pragma once

#include "../Model.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace deck {

// How far the outline reaches past the shape's box on each side: half its width.
double outlineReach(const std::optional<ShapeOutline>& outline);

// Draws the outline along the edges of `box` (half of it outside), in the space that
// `toDevice` maps onto the painter's device: its dashes, compound lines, joins and caps.
void drawOutline(QPainter& painter, const ShapeOutline& outline, const QRectF& box,
                 const QTransform& toDevice);

} // namespace deck
