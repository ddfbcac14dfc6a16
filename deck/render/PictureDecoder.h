#pragma once

#include "../Model.h"
#include "../Result.h"

#include <QImage>
#include <QSize>

namespace deck {

// The sizes a picture is asked for at. Vector pictures (metafiles, SVG) are drawn at `drawAt`.
// Raster pictures come at their own size, or reduced to `shownAt`, the size the whole picture is
// shown at, where that is smaller (never below it, so no detail that shows is lost): PNG, JPEG
// and GIF are reduced while they are decoded, so that a large picture shown small is never held
// at its own size.
struct PictureSize {
    QSize drawAt;
    QSize shownAt;
};

Result<QImage> decodePicture(const PictureData& picture, PictureSize size);

// Raster pictures at their own size, vector pictures at `sizeHint`.
inline Result<QImage> decodePicture(const PictureData& picture, QSize sizeHint) {
    return decodePicture(picture, PictureSize{sizeHint, QSize()});
}

} // namespace deck
