/*
 * Sends PNG, JPEG and GIF bytes to their own row decoders. Any other format gives nullopt, leaving
 * the caller to read it whole.
 */
#include "RowDecoders.h"

#include "GifDecoder.h"
#include "JpegDecoder.h"
#include "PngDecoder.h"

namespace deck {

std::optional<Result<Raster>> decodeByRows(const QByteArray& bytes, PictureFormat format,
                                           QSize shownAt) {
    switch (format) {
    case PictureFormat::Png:
        return decodePng(bytes, shownAt);
    case PictureFormat::Jpeg:
        return decodeJpeg(bytes, shownAt);
    case PictureFormat::Gif:
        return decodeGif(bytes, shownAt);
    default:
        return std::nullopt;
    }
}

} // namespace deck
