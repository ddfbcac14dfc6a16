#pragma once

#include "../Model.h"
#include "../Result.h"

#include <QImage>
#include <QSize>

namespace deck {

// Draws a vector picture (EMF and EMF+, WMF with or without its placeable header, PICT, SVG)
// into an image of exactly `size` pixels, transparent where the picture draws nothing
// (Format_ARGB32_Premultiplied). A damaged picture gives an error, never a crash or a hang.
Result<QImage> renderVectorPicture(const PictureData& picture, QSize size);

} // namespace deck
