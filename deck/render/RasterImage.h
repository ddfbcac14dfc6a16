#pragma once

#include "../Result.h"
#include "codec/Raster.h"

#include <QImage>
#include <QSize>

namespace deck {

// The raster as a QImage that takes over its pixels without copying them: an opaque one as
// RGB32 (copied onto a canvas as it is), the others as premultiplied ARGB32. Null for a null
// raster.
QImage imageOf(Raster raster);

// The same for a decoder's result.
Result<QImage> imageOf(Result<Raster> raster);

// The image resampled smoothly to the size by scaledSmoothly of a raster (the engine's own
// resampling, which the command line's plain pictures use too): opaque RGB32 when the image is
// RGB32, premultiplied ARGB32 otherwise. Null when the image is or memory runs out.
QImage scaledSmoothly(const QImage& image, QSize size);

} // namespace deck
