#pragma once

#include "deck/render/codec/Raster.h"

#include <QImage>

// A view on the pixels of an RGB32 (opaque), ARGB32 (straight) or premultiplied ARGB32
// picture; a null view for any other format. The picture must outlive the view.
deck::RasterView viewOf(const QImage& image);
