/*
 * Wraps rasters from the engine's codecs as QImages that use their pixel buffer directly, and
 * sends QImage resampling through the engine's raster scaler. imageOf hands the buffer to the
 * QImage, whose cleanup callback releases it. scaledSmoothly views a QImage's bits as a raster,
 * scales that, and wraps the result the same way.
 */
#include "RasterImage.h"

#include "codec/RasterScaler.h"

#include <utility>

namespace deck {

QImage imageOf(Raster raster) {
    if (raster.isNull())
        return {};
    const int width = raster.width();
    const int height = raster.height();
    const auto bytesPerLine = qsizetype(raster.stride());
    const QImage::Format format =
        raster.opaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    // After release the raster no longer owns the buffer, and the QImage's cleanup hands it back
    // through Raster::releasePixels.
    std::uint32_t* pixels = raster.release();
    QImage image(reinterpret_cast<uchar*>(pixels), width, height, bytesPerLine, format,
                 &Raster::releasePixels, pixels);
    // The raster has already let go of the buffer, so a null image would otherwise leave it
    // unreleased.
    if (image.isNull())
        Raster::releasePixels(pixels);
    return image;
}

Result<QImage> imageOf(Result<Raster> raster) {
    if (!raster.ok())
        return raster.error();
    return imageOf(std::move(raster).value());
}

QImage scaledSmoothly(const QImage& image, QSize size) {
    const bool opaque = image.format() == QImage::Format_RGB32;
    // RGB32 passes as opaque. Any format other than RGB32 or premultiplied ARGB32 is converted, so
    // the scaler always reads 32-bit pixels in a form it is told about.
    const QImage premultiplied = opaque || image.format() == QImage::Format_ARGB32_Premultiplied
                                     ? image
                                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull())
        return {};
    // The view borrows premultiplied's bits, which stay valid because premultiplied lives until
    // the scaled result is wrapped.
    const RasterView view{reinterpret_cast<const std::uint32_t*>(premultiplied.constBits()),
                          premultiplied.width(), premultiplied.height(),
                          std::ptrdiff_t(premultiplied.bytesPerLine()),
                          opaque ? RasterPixels::Opaque : RasterPixels::Premultiplied};
    return imageOf(scaledSmoothly(view, size.width(), size.height()));
}

} // namespace deck
