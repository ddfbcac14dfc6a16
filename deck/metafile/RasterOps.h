#pragma once

#include <QImage>
#include <QPoint>

namespace deck::metafile {

// The raster operations that mix the colour bits of what is drawn with those below it, as
// GDI does on a device: exclusive or, its inverse, and inverting what is below.
enum class ColorBitOp { Xor, NotXor, InvertDestination };

// Mixes `layer` into `below` (both the same size) by `op` wherever the layer has drawn
// (alpha above zero). The colour bits are those of unpremultiplied pixels. A transparent pixel
// below counts as black, the value exclusive or leaves unchanged. `fromNothing` (8 bits a
// pixel, the whole picture; `below` and `layer` lie at `origin` in it) marks the pixels that
// were transparent before such mixing made them opaque: where their colour comes back to
// black they become transparent again, so that drawing the same thing twice, or the
// exclusive-or, and, exclusive-or sequence that masks a bitmap, leaves nothing where nothing
// was.
void mixColorBits(QImage& below, const QImage& layer, ColorBitOp op, QImage& fromNothing,
                  QPoint origin);

} // namespace deck::metafile
