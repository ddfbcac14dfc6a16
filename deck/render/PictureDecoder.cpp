#include "PictureDecoder.h"

#include "../Limits.h"
#include "../metafile/MetafileRenderer.h"
#include "BitmapFileHeader.h"
#include "ClaimedSize.h"
#include "RasterImage.h"
#include "codec/RowDecoders.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <utility>

namespace deck {

namespace {

// A picture's fallback may itself carry one; only this many are followed.
constexpr int maxFallbackDepth = 2;

bool isVector(PictureFormat format) {
    return format == PictureFormat::Emf || format == PictureFormat::Wmf ||
           format == PictureFormat::Pict || format == PictureFormat::Svg;
}

QByteArray readerFormat(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return QByteArrayLiteral("png");
    case PictureFormat::Jpeg:
        return QByteArrayLiteral("jpeg");
    case PictureFormat::Gif:
        return QByteArrayLiteral("gif");
    case PictureFormat::Bmp:
        return QByteArrayLiteral("bmp");
    case PictureFormat::Tiff:
        return QByteArrayLiteral("tiff");
    default:
        return {};
    }
}

// The image readers refuse allocations above a process-wide bound of their own. It is raised
// once so that every picture within limits::maxImagePixels can be decoded, even at 16 bits per
// channel; the pixel count read from the header is the bound the engine enforces itself.
void raiseReaderAllocationLimit() {
    static const bool raised = [] {
        constexpr std::int64_t bytesPerPixel = 8;
        const auto neededMegabytes =
            int(limits::maxImagePixels * bytesPerPixel / (1024 * 1024) + 1);
        if (QImageReader::allocationLimit() != 0 &&
            QImageReader::allocationLimit() < neededMegabytes)
            QImageReader::setAllocationLimit(neededMegabytes);
        return true;
    }();
    Q_UNUSED(raised);
}

Error tooManyPixels(std::int64_t width, std::int64_t height) {
    return makeError(ErrorCause::LimitExceeded,
                     QStringLiteral("the picture has %1 x %2 pixels, more than the %3 the engine "
                                    "decodes")
                         .arg(width)
                         .arg(height)
                         .arg(limits::maxImagePixels));
}

Error tooManyPixels(QSize size) {
    return tooManyPixels(size.width(), size.height());
}

Error tooManyPixels(const ClaimedSize& size) {
    return tooManyPixels(size.width, size.height);
}

bool passesPixelLimit(QSize size) {
    return std::int64_t(size.width()) * size.height() <= limits::maxImagePixels;
}

// The bytes a pixel takes as the reader gives it, for the formats that have pictures of 16 bits
// a channel (PNG, TIFF); 0 for the others, whose readers give at most 4 bytes a pixel and may
// not say (Qt's JPEG reader answers a damaged header with an uninitialised format).
int bytesPerPixelRead(QImageReader& reader, PictureFormat kind) {
    if (kind != PictureFormat::Png && kind != PictureFormat::Tiff)
        return 0;
    const QImage::Format format = reader.imageFormat();
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 0;
    return QImage::toPixelFormat(format).bitsPerPixel() / 8;
}

Error tooManyToDecodeWhole(std::int64_t width, std::int64_t height) {
    return makeError(ErrorCause::LimitExceeded,
                     QStringLiteral("the picture has %1 x %2 pixels, more than the %3 the engine "
                                    "decodes of this kind")
                         .arg(width)
                         .arg(height)
                         .arg(limits::maxWholeDecodedPixels));
}

Result<QImage> decodeRaster(const PictureData& picture, QSize shownAt) {
    QByteArray bytes = picture.bytes;
    if (bytes.isEmpty())
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("the picture is empty"));
    if (looksLikeHeaderlessBitmap(bytes))
        bytes = withBitmapFileHeader(bytes);

    PictureFormat format = sniffPictureFormat(bytes);
    if (readerFormat(format).isEmpty())
        format = picture.format;

    // The header first: a picture that claims too many pixels is refused before any decoding.
    const std::optional<ClaimedSize> claimed = claimedSize(bytes);
    if (claimed) {
        if (claimed->pixels() > limits::maxImagePixels)
            return tooManyPixels(*claimed);
        if (claimed->beyondWhatBytesHold(bytes.size()))
            return makeError(ErrorCause::PictureUndecodable,
                             QStringLiteral("%1: the header claims %2 x %3 pixels, more than "
                                            "its %4 bytes can hold")
                                 .arg(formatName(sniffPictureFormat(bytes)))
                                 .arg(claimed->width)
                                 .arg(claimed->height)
                                 .arg(bytes.size()));
    }

    if (auto decoded = decodeByRows(bytes, format, shownAt))
        return imageOf(std::move(*decoded));
    // The other kinds are read whole.
    if (claimed && claimed->pixels() > limits::maxWholeDecodedPixels)
        return tooManyToDecodeWhole(claimed->width, claimed->height);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    raiseReaderAllocationLimit();
    QImageReader reader(&buffer, readerFormat(format));
    reader.setAutoTransform(false);

    // Formats the header check does not know are asked through the reader.
    if (const QSize readerSize = claimed ? QSize() : reader.size();
        readerSize.isValid() && !passesPixelLimit(readerSize))
        return tooManyPixels(readerSize);
    else if (readerSize.isValid() &&
             std::int64_t(readerSize.width()) * readerSize.height() > limits::maxWholeDecodedPixels)
        return tooManyToDecodeWhole(readerSize.width(), readerSize.height());
    // Pictures of 16 bits a channel are read at 8 bytes a pixel before they are brought to 4,
    // so their memory is bounded too: at most what the pixel bound allows at 4 bytes a pixel.
    const std::int64_t pixels =
        claimed ? claimed->pixels() : std::int64_t(reader.size().width()) * reader.size().height();
    const int readBytesPerPixel = bytesPerPixelRead(reader, format);
    if (readBytesPerPixel > 4 && pixels * readBytesPerPixel > limits::maxImagePixels * 4)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the picture has %1 pixels of %2 bytes, more than the "
                                        "engine decodes")
                             .arg(pixels)
                             .arg(readBytesPerPixel));

    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const QString what =
            format == PictureFormat::None ? QStringLiteral("picture") : formatName(format);
        QString reason = reader.errorString();
        if (reason.isEmpty() || reason == QStringLiteral("Unknown error"))
            reason = QStringLiteral("the data is not a valid %1 image").arg(what);
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("%1: %2").arg(what, reason));
    }
    if (!passesPixelLimit(image.size()))
        return tooManyPixels(image.size());
    // An opaque picture is kept as it is: converting it would cost a pass over its pixels and
    // turn every later copy of it onto the canvas from a plain copy into a blend.
    if (image.format() == QImage::Format_RGB32)
        return image;
    // Converted in place where Qt can, so that a large picture is not held twice.
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Result<QImage> decodeVector(const PictureData& picture, PictureSize size, int depth);

Result<QImage> decodeAtDepth(const PictureData& picture, PictureSize size, int depth) {
    if (isVector(picture.format))
        return decodeVector(picture, size, depth);
    if (picture.format == PictureFormat::None) {
        // A reader that could not tell the kind: the bytes may still be a vector picture.
        const PictureFormat sniffed = sniffPictureFormat(picture.bytes);
        if (isVector(sniffed)) {
            PictureData known = picture;
            known.format = sniffed;
            return decodeVector(known, size, depth);
        }
    }
    return decodeRaster(picture, size.shownAt);
}

Result<QImage> decodeVector(const PictureData& picture, PictureSize size, int depth) {
    const QSize sizeHint = size.drawAt;
    if (!sizeHint.isValid() || sizeHint.isEmpty())
        return makeError(ErrorCause::NothingToDraw,
                         QStringLiteral("no size was given to draw the %1 picture at")
                             .arg(formatName(picture.format)));
    if (!passesPixelLimit(sizeHint))
        return tooManyPixels(sizeHint);

    Result<QImage> drawn = renderVectorPicture(picture, sizeHint);
    if (drawn.ok() || !picture.fallback || depth >= maxFallbackDepth)
        return drawn;
    Result<QImage> fallback = decodeAtDepth(*picture.fallback, size, depth + 1);
    if (fallback.ok())
        return fallback;
    return drawn;
}

} // namespace

Result<QImage> decodePicture(const PictureData& picture, PictureSize size) {
    return decodeAtDepth(picture, size, 0);
}

} // namespace deck
