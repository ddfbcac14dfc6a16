#pragma once

#include "Records.h"
#include "deck/Model.h"

namespace deck::ppt {

// Turns one picture record of the drawing group (OfficeArtBlipEMF, ...WMF, ...PICT, ...JPEG,
// ...PNG, ...DIB, ...TIFF) into bytes that a picture decoder understands: metafiles inflated
// (a WMF gets a placeable header), a DIB given a BMP file header, raster files as stored.
// unpackedBudget is the number of bytes the document may still unpack; it is lowered by the
// size of the picture. With CheckOnly the bytes are made and checked the same way, metafiles
// inflated included, but not kept: the picture's bytes stay empty.
Result<PictureData> decodeBlip(const RecordReader& records, const Record& blip,
                               qint64& unpackedBudget, PictureBytes keep = PictureBytes::Keep);

// The bytes of a BMP file made from a packed DIB (BITMAPINFOHEADER or BITMAPCOREHEADER,
// colour table, pixels).
Result<QByteArray> bmpFromDib(const QByteArray& dib);

// Inflates zlib (or raw DEFLATE) data to at most maxBytes bytes.
Result<QByteArray> inflateBounded(const QByteArray& compressed, qint64 maxBytes);

} // namespace deck::ppt
