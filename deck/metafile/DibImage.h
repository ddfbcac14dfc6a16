#pragma once

#include "../Result.h"
#include "ByteReader.h"

#include <QImage>

namespace deck::metafile {

struct DibOptions {
    // The colour table holds 16-bit indices into the logical palette (DIB_PAL_COLORS), which a
    // metafile player does not track; such bitmaps are shown in grey levels.
    bool colorsAreIndices = false;
    // 32-bit pixels carry premultiplied alpha (AlphaBlend with a per-pixel alpha source).
    bool keepAlpha = false;
    // The pixel data may hold fewer scanlines than the header says (SetDIBitsToDevice bands).
    bool allowPartialRows = false;
};

// Decodes a device-independent bitmap from its BITMAPINFO (`info`: header, masks and colour
// table) and its pixel data (`bits`). The result is top-down ARGB32 (premultiplied when
// options.keepAlpha); pixels that run-length data leaves unset are transparent.
Result<QImage> decodeDib(LeBytes info, LeBytes bits, const DibOptions& options = {});

// A packed DIB as WMF records and pattern brushes carry it: the BITMAPINFO and the pixel data
// back to back.
Result<QImage> decodePackedDib(LeBytes packed, const DibOptions& options = {});

} // namespace deck::metafile
