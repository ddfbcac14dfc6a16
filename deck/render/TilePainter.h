#pragma once

#include "../Model.h"
#include "../Result.h"
#include "PictureCache.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <vector>

namespace deck {

// Fills `box` with the picture repeated as the tile says: each tile the picture's own size at
// 96 dots per inch (its stored resolution where it has one; a vector picture the box's size)
// times the tile's scale, placed by the tile's alignment and offset, every other tile mirrored
// where the tile flips. Crop and colour effects apply to the picture first.
Status paintTiledPicture(QPainter& painter, const PictureData& picture, const Crop& crop,
                         const std::vector<ColourEffect>& effects, const TileFill& tile,
                         const QRectF& box, const QTransform& toDevice, PictureCache& cache);

} // namespace deck
