#pragma once

#include <QImage>
#include <QPoint>

namespace deck::metafile {

// The raster operations that mix the colour bits of what is drawn with those below it, as
// GDI does on a device: exclusive or, its inverse, and inverting what is below.
enum class ColorBitOp { Xor, NotXor, InvertDestination };

// Mixes `layer` into `below` (both the same size) by `op` wherever the layer has drawn
// (alpha above zero). The colour bits are those of unpremultiplied pixels. A transparent pixel
// below counts as black, the value exclusive or leaves unchanged, and stays transparent where
// the result is black again, so drawing the same thing twice gives back what was there.
void mixColorBits(QImage& below, const QImage& layer, ColorBitOp op);

} // namespace deck::metafile
