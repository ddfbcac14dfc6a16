/*
 * Writes a picture as PNG through Qt's image writer into a whole-or-nothing file replacement.
 */
#include "LosslessWriters.h"

#include "platform/AppError.h"

#include <QImageWriter>

void SavePNG(const QImage& picture, const QString& fileName) {
    if (picture.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: there is no picture to write to ") +
                                fileName);
    // The file stores straight alpha, not premultiplied.
    const QImage straight = picture.convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A conversion that returns a null image is reported as out of memory, error 7.
    if (straight.isNull())
        throw AppError(7, QStringLiteral("Out of memory: cannot write ") + fileName);
    replaceFileOrThrow(fileName, [&](QIODevice& device) {
        QImageWriter writer(&device, "png");
        return writer.write(straight);
    });
}
