#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <optional>

namespace deck {

// The size in pixels a raster picture's header claims (PNG, JPEG, GIF, BMP, TIFF), read from
// the header alone so that a picture too large to decode is refused before any decoding. The
// dimensions are kept as 64-bit numbers: a hostile header may claim more than fits in an int.
struct ClaimedSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t pixels() const { return width * height; }
};

// Nothing when the bytes are no raster kind known here or the header is cut short.
std::optional<ClaimedSize> claimedSize(const QByteArray& bytes);

} // namespace deck
