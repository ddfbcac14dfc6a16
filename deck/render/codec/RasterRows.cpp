/*
 * Helpers shared by the row decoders: they premultiply straight ARGB32 rows in place, check a
 * header's size against the engine's pixel limit, and build the error for a picture with no rows.
 */
#include "RasterRows.h"

#include "../../Limits.h"

namespace deck::rasterrows {

void premultiply(std::uint32_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = row[x];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 255)
            continue;
        // Rounds to nearest. Alpha 128 with red 255 gives (255 * 128 + 127) / 255 = 128, and alpha
        // 0 clears every channel.
        auto scaled = [alpha](std::uint32_t value) { return (value * alpha + 127) / 255; };
        row[x] = alpha << 24 | scaled((pixel >> 16) & 0xFF) << 16 |
                 scaled((pixel >> 8) & 0xFF) << 8 | scaled(pixel & 0xFF);
    }
}

std::optional<Error> passesPixelBound(const QString& kind, std::int64_t width,
                                      std::int64_t height) {
    if (width <= 0 || height <= 0)
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("%1: the picture has no pixels").arg(kind));
    // Dividing rather than multiplying width * height keeps the test free of overflow. Zero and
    // negative sizes were refused above, so height is never 0 here.
    if (width > limits::maxImagePixels / height)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the picture has %1 x %2 pixels, more than the %3 the "
                                        "engine decodes")
                             .arg(width)
                             .arg(height)
                             .arg(limits::maxImagePixels));
    return std::nullopt;
}

Error noRows(const QString& kind, const QString& reason) {
    return makeError(ErrorCause::PictureUndecodable,
                     QStringLiteral("%1: %2 before its first row").arg(kind, reason));
}

} // namespace deck::rasterrows
