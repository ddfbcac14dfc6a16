#pragma once

#include "Raster.h"

#include <QByteArray>
#include <QSize>
#include <optional>

namespace deck {

// Decodes the PNGs that nearly every presentation holds, 8 bits a channel and not interlaced,
// with their image data inflated in one step and the rows unfiltered here, several times as fast
// as libpng's steps. Gives the picture reduced to `shownAt` as decodePng does, the same pixels
// to the bit; nothing for a picture of another kind, with chunks out of their order, data that
// is cut short, damaged or does not fit its header, or a palette index past the palette, all of
// which decodePng reads with libpng, which tells what is wrong and keeps what it can.
std::optional<Raster> decodePngInOneStep(const QByteArray& bytes, QSize shownAt);

} // namespace deck
