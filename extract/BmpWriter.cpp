#include "BmpWriter.h"

#include "ImageView.h"
#include "ReplaceFile.h"
#include "platform/AppError.h"

namespace {

// The colours with any alpha dropped (premultiplied ones divided by it).
QImage rgbOf(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool writeBmp(QIODevice& device, const QImage& image) {
    if (image.isNull() || !fitsBmp(image.width(), image.height()))
        return false;
    return writeBmp(device, viewOf(rgbOf(image)));
}

QByteArray encodeBmp(const QImage& image) {
    if (image.isNull() || !fitsBmp(image.width(), image.height()))
        return {};
    return encodeBmp(viewOf(rgbOf(image)));
}

void SaveBMP(const QImage& image, const QString& fileName) {
    if (image.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: there is no picture to write to ") +
                                fileName);
    if (!fitsBmp(image.width(), image.height()))
        throw AppError(6, QStringLiteral("Overflow: the picture is too large for a BMP file: ") +
                              fileName);
    const ReplaceOutcome outcome =
        replaceFile(fileName, [&](QIODevice& device) { return writeBmp(device, image); });
    if (!outcome.ok())
        throw AppError(75, QStringLiteral("Path/File access error: cannot write ") + fileName +
                               QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
}
