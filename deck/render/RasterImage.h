#pragma once

#include "../Result.h"
#include "codec/Raster.h"

#include <QImage>

namespace deck {

// The raster as a QImage that takes over its pixels without copying them: an opaque one as
// RGB32 (copied onto a canvas as it is), the others as premultiplied ARGB32. Null for a null
// raster.
QImage imageOf(Raster raster);

// The same for a decoder's result.
Result<QImage> imageOf(Result<Raster> raster);

} // namespace deck
