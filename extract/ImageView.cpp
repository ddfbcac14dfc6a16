/*
 * Wraps a picture's pixel memory as a raster view without copying, with Qt's bytes per line as the
 * row stride.
 */
#include "ImageView.h"

deck::RasterView viewOf(const QImage& image) {
    deck::RasterPixels kind = deck::RasterPixels::Opaque;
    switch (image.format()) {
    case QImage::Format_RGB32:
        break;
    case QImage::Format_ARGB32:
        kind = deck::RasterPixels::Straight;
        break;
    case QImage::Format_ARGB32_Premultiplied:
        kind = deck::RasterPixels::Premultiplied;
        break;
    // Any other format gives a default-constructed, null view.
    default:
        return {};
    }
    return deck::RasterView{reinterpret_cast<const std::uint32_t*>(image.constBits()),
                            image.width(), image.height(), std::ptrdiff_t(image.bytesPerLine()),
                            kind};
}
