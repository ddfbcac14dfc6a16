#pragma once

#include "../Model.h"
#include "../Result.h"
#include "CopySize.h"
#include "PictureCache.h"

#include <QImage>
#include <QSize>

namespace deck {

// Draws the shape the way the application puts it on the clipboard: at copySize, picture
// cropped and stretched into the box, flipped and rotated, transparent where the picture
// leaves it (Format_ARGB32_Premultiplied). A group draws its members together.
Result<QImage> renderShape(const Shape& shape);
// The same, taking decoded pictures from `cache` and leaving them there for later copies.
Result<QImage> renderShape(const Shape& shape, PictureCache& cache);

} // namespace deck
