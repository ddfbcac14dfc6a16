#include "JpegWriter.h"

#include "ImageView.h"
#include "ReplaceFile.h"
#include "platform/AppError.h"

#include <QIODevice>

namespace {

int statusOf(ReplaceOutcome::Failure failure) {
    switch (failure) {
    case ReplaceOutcome::Failure::None:
        return jpegstatus::Ok;
    case ReplaceOutcome::Failure::FolderMissing:
        return jpegstatus::FileNotFound;
    case ReplaceOutcome::Failure::CannotCreate:
    case ReplaceOutcome::Failure::CannotWrite:
    case ReplaceOutcome::Failure::CannotReplace:
        break;
    }
    return jpegstatus::Win32Error;
}

} // namespace

JpegEncoding encodeJpeg(const QImage& picture, int quality) {
    if (const int refused = jpegRefusal(picture.width(), picture.height(), quality);
        refused != jpegstatus::Ok)
        return {refused, {}};
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {jpegstatus::OutOfMemory, {}};
    return encodeJpeg(viewOf(rgb), quality);
}

void SaveJPG(const QImage& picture, const QString& fileName, std::uint8_t quality) {
    const JpegEncoding encoding = encodeJpeg(picture, quality);
    int status = encoding.status;
    QString cause;
    if (status == jpegstatus::Ok) {
        const ReplaceOutcome outcome = replaceFile(fileName, [&](QIODevice& device) {
            return device.write(encoding.bytes) == encoding.bytes.size();
        });
        status = statusOf(outcome.failure);
        if (status == jpegstatus::Win32Error)
            cause = outcome.reason;
    }
    if (status == jpegstatus::Ok)
        return;
    QString description =
        QStringLiteral("Cannot save the image. GDI+ Error:") + QString::number(status);
    // A failure of the system names its cause, such as "No space left on device".
    if (!cause.isEmpty())
        description += QStringLiteral(" (") + cause + QLatin1Char(')');
    throw AppError(5, description);
}
