/*
 * Encodes a raster view as JPEG through libjpeg-turbo and writes the bytes as a file. encodeJpeg
 * first runs the same size and quality checks as jpegRefusal, then compresses into a buffer the
 * library allocates and copies it into a QByteArray. saveJpegEncoding hands those bytes to
 * replaceFile and turns any failed status, of encoding or of writing, into one AppError.
 */
#include "JpegEncoding.h"

#include "ReplaceFile.h"
#include "platform/AppError.h"

#include <QIODevice>
#include <bit>
#include <memory>
#include <turbojpeg.h>

namespace {

// The largest side libjpeg encodes.
constexpr int maxJpegSide = 65500;

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Compressor = std::unique_ptr<void, CompressorDeleter>;

// A missing folder maps to FileNotFound; every other write failure maps to Win32Error, the only
// status that later carries the system's reason.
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

int jpegRefusal(int width, int height, int quality) {
    // Parameters are checked before size, so a 0 by 70000 picture is an invalid parameter, while
    // 70000 by 10 at quality 80 is an overflow.
    if (width <= 0 || height <= 0 || quality < 0 || quality > 100)
        return jpegstatus::InvalidParameter;
    if (width > maxJpegSide || height > maxJpegSide)
        return jpegstatus::ValueOverflow;
    return jpegstatus::Ok;
}

JpegEncoding encodeJpeg(const deck::RasterView& picture, int quality) {
    // Checked before the size, so a premultiplied picture is refused whatever its dimensions.
    if (picture.isNull() || picture.kind == deck::RasterPixels::Premultiplied)
        return {jpegstatus::InvalidParameter, {}};
    if (const int refused = jpegRefusal(picture.width, picture.height, quality);
        refused != jpegstatus::Ok)
        return {refused, {}};
    // 0xAARRGGBB words in memory: B, G, R, A on a little-endian machine.
    const int pixelFormat = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

    const Compressor compressor(tjInitCompress());
    if (!compressor)
        return {jpegstatus::OutOfMemory, {}};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    // The stride is passed so padded rows are stepped over; the library allocates the output
    // buffer, which is freed below whether or not encoding succeeded.
    const int failed =
        tjCompress2(compressor.get(), reinterpret_cast<const unsigned char*>(picture.pixels),
                    picture.width, int(picture.stride), picture.height, pixelFormat, &output,
                    &outputSize, TJSAMP_420, quality, 0);
    JpegEncoding encoding;
    if (failed != 0 || !output)
        encoding.status = jpegstatus::GenericError;
    else
        encoding.bytes = QByteArray(reinterpret_cast<const char*>(output), qsizetype(outputSize));
    tjFree(output);
    return encoding;
}

void saveJpegEncoding(const JpegEncoding& encoding, const QString& fileName) {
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
