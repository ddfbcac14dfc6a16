#pragma once

#include "../Model.h"
#include "../Result.h"
#include "PictureCache.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace deck {

// Draws a shape's picture: cropped as the shape crops it, stretched into `box` less the fill
// insets. `box` lies in a space that `toDevice` maps onto the painter's device (the shape's own
// flips and rotation included). Where the mapping keeps the picture upright or turns it by a
// right angle, the pixels are placed exactly; otherwise they are drawn smoothly transformed.
// The colour effects apply to the shown part of the picture before it is stretched.
Status paintPicture(QPainter& painter, const PictureData& picture, const Crop& crop,
                    const FillInsets& fill, const QRectF& box, const QTransform& toDevice,
                    PictureCache& cache, const std::vector<ColourEffect>& effects = {});

} // namespace deck
