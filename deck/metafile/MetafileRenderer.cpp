/*
 * Checks the requested size and settles the picture's format, sniffing the bytes when none is
 * recorded. It then allocates a transparent premultiplied image at 96 dpi and hands it to that
 * format's renderer, returning the drawn image or the renderer's error. Both size checks come
 * before allocation, so an empty or oversized request fails with a named cause rather than a null
 * image.
 */
#include "MetafileRenderer.h"

#include "../Limits.h"
#include "MetafileFormats.h"

namespace deck {

Result<QImage> renderVectorPicture(const PictureData& picture, QSize size) {
    if (size.width() <= 0 || size.height() <= 0)
        return makeError(ErrorCause::NothingToDraw,
                         QStringLiteral("a %1 x %2 picture has no pixels to draw")
                             .arg(size.width())
                             .arg(size.height()));
    // The product is taken in 64 bits, so 50000 x 50000 compares correctly where an int product
    // would overflow.
    if (qint64(size.width()) * size.height() > limits::maxOutputPixels)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1 x %2 pixels are more than %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(limits::maxOutputPixels));
    PictureFormat format = picture.format;
    if (format == PictureFormat::None)
        format = sniffPictureFormat(picture.bytes);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("no memory for a %1 x %2 picture").arg(size.width()).arg(size.height()));
    // Renderers expect a transparent image on entry, and a freshly constructed QImage leaves its
    // pixel memory uninitialised.
    image.fill(Qt::transparent);
    // 96 dots to the inch, the resolution font sizes are worked out for.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);

    Status drawn = Nothing{};
    switch (format) {
    case PictureFormat::Emf:
        drawn = metafile::renderEmf(picture.bytes, image);
        break;
    case PictureFormat::Wmf:
        drawn = metafile::renderWmf(picture.bytes, image);
        break;
    case PictureFormat::Pict:
        drawn = metafile::renderPict(picture.bytes, image);
        break;
    case PictureFormat::Svg:
        drawn = metafile::renderSvg(picture.bytes, image);
        break;
    default:
        return makeError(
            ErrorCause::UnsupportedFormat,
            QStringLiteral("%1 pictures are no vector pictures").arg(formatName(format)));
    }
    if (!drawn)
        return drawn.error();
    return image;
}

} // namespace deck
