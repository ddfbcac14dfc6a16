#pragma once

#include <QByteArray>

namespace deck {

// True when the bytes start like a device-independent bitmap without its 14-byte file header:
// a BITMAPCOREHEADER or BITMAPINFOHEADER (or a later version) with sane planes and bit depth.
bool looksLikeHeaderlessBitmap(const QByteArray& bytes);

// The bitmap with a file header put in front, its pixel offset worked out from the info
// header's size, the bit-field masks and the colour table.
QByteArray withBitmapFileHeader(const QByteArray& dib);

} // namespace deck
