#pragma once

#include "../Model.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace deck {

// Paints the shape's own fill over `area` (the geometry's outline, or the box), both in the
// box's space that `toDevice` maps onto the painter's device. Solid fills are exact; gradients
// run along their angle (linear) or out from the centre (path gradients, drawn radial); preset
// patterns take the nearest of Qt's brush patterns over the background colour.
void paintShapeFill(QPainter& painter, const ShapeFill& fill, const QPainterPath& area,
                    const QRectF& box, const QTransform& toDevice);

} // namespace deck
