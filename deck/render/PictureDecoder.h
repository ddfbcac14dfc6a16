#pragma once

#include "../Model.h"
#include "../Result.h"

#include <QImage>
#include <QSize>

namespace deck {

// Decodes a picture. Raster formats come at their own size; vector formats (metafiles, SVG)
// are drawn at sizeHint, which is the size they will be shown at.
Result<QImage> decodePicture(const PictureData& picture, QSize sizeHint);

} // namespace deck
