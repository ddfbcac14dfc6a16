#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <limits>
#include <optional>

namespace deck {

// The size in pixels a raster picture's header claims (PNG, JPEG, GIF, BMP, TIFF), read from
// the header alone so that a picture too large to decode is refused before any decoding. The
// dimensions are kept as 64-bit numbers: a hostile header may claim more than fits in an int.
struct ClaimedSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The most pixels one byte of the format can stand for in its densest coding (a one-bit
    // PNG deflated to the limit, a GIF's longest codes, run-length bitmaps, one Huffman bit per
    // JPEG block); 0 where the format has no such bound (TIFF with fax coding, arithmetic JPEG).
    std::int64_t densestPixelsPerByte = 0;

    // Saturates instead of overflowing for headers that claim absurd sizes.
    std::int64_t pixels() const {
        if (width > 0 && height > std::numeric_limits<std::int64_t>::max() / width)
            return std::numeric_limits<std::int64_t>::max();
        return width * height;
    }
    // True when `byteCount` bytes of the format cannot hold that many pixels: the header lies,
    // and decoding would only allocate a picture that the data cannot fill.
    bool beyondWhatBytesHold(std::int64_t byteCount) const;
};

// Nothing when the bytes are no raster kind known here or the header is cut short.
std::optional<ClaimedSize> claimedSize(const QByteArray& bytes);

} // namespace deck
