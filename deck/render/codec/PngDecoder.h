#pragma once

#include "../../Result.h"
#include "Raster.h"

#include <QByteArray>
#include <QSize>

namespace deck {

// Decodes a PNG as far as its data goes: chunks whose checksums are wrong are read as they are,
// and a picture whose data is cut short or damaged part-way gives the rows it holds, the rest
// transparent. The pixel bound is checked on the header before anything is allocated. A
// picture larger than `shownAt` is reduced to it while its rows are read (see RowReducer), so
// that it is never held at its own size; interlaced pictures, whose rows come in passes, are
// read whole first, within limits::maxWholeDecodedPixels.
Result<Raster> decodePng(const QByteArray& bytes, QSize shownAt);

} // namespace deck
