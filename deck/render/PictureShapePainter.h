#pragma once

#include "../Model.h"
#include "../Result.h"
#include "PictureCache.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace deck {

// Draws a shape that shows a picture, as the slide shows it inside the shape's outline: the
// shape's fill, then the picture with its colour effects (stretched, or tiled), both cut to the
// shape's geometry with a smooth edge. `box` lies in the space `toDevice` maps onto the device.
Status paintPictureShape(QPainter& painter, const Shape& shape, const QRectF& box,
                         const QTransform& toDevice, PictureCache& cache);

} // namespace deck
