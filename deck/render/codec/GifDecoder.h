#pragma once

#include "../../Result.h"
#include "Raster.h"

#include <QByteArray>
#include <QSize>

namespace deck {

// Decodes the first frame of a GIF onto its logical screen (what lies outside the frame is
// transparent). Data cut short or damaged part-way gives the rows it holds, the rest
// transparent; the picture is reduced to `shownAt` while its rows are read, when smaller.
Result<Raster> decodeGif(const QByteArray& bytes, QSize shownAt);

} // namespace deck
