#include "LosslessWriters.h"

#include "ReplaceFile.h"
#include "platform/AppError.h"

#include <QImageWriter>
#include <functional>

namespace {

void replaceOrThrow(const QString& fileName,
                    const std::function<bool(QIODevice& device)>& produce) {
    const ReplaceOutcome outcome = replaceFile(fileName, produce);
    if (!outcome.ok())
        throw AppError(75, QStringLiteral("Path/File access error: cannot write ") + fileName +
                               QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
}

} // namespace

void SavePNG(const QImage& picture, const QString& fileName) {
    if (picture.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: there is no picture to write to ") +
                                fileName);
    // The file stores straight alpha, not premultiplied.
    const QImage straight = picture.convertToFormat(
        picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (straight.isNull())
        throw AppError(7, QStringLiteral("Out of memory: cannot write ") + fileName);
    replaceOrThrow(fileName, [&](QIODevice& device) {
        QImageWriter writer(&device, "png");
        return writer.write(straight);
    });
}

void SaveBytes(const QByteArray& bytes, const QString& fileName) {
    replaceOrThrow(fileName,
                   [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}
