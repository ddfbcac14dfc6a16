#pragma once

#include "Raster.h"

namespace deck {

// The picture resampled smoothly to width x height. Each direction is resampled on its own:
// one that shrinks takes, for each target pixel, the average of the source pixels it covers
// (as the decoders' RowReducer does); one that grows interpolates linearly, in 256ths, between
// the two source pixels whose centres are nearest. An opaque or premultiplied view gives a
// premultiplied raster (opaque when the view is); a null view, a straight-alpha view or an
// empty size gives a null raster, as does a raster that cannot be allocated.
Raster scaledSmoothly(const RasterView& source, int width, int height);

} // namespace deck
