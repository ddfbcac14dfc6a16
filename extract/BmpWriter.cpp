#include "BmpWriter.h"

#include "ReplaceFile.h"
#include "platform/AppError.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t fileHeaderBytes = 14;
constexpr std::int64_t infoHeaderBytes = 40;
constexpr std::int32_t pixelsPerMetre = 3780; // 96 dots per inch

void put16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

std::int64_t rowStride(std::int64_t width) {
    return (width * 3 + 3) / 4 * 4;
}

// Whether the file's sizes fit the format's 32-bit fields.
bool fitsBmp(const QImage& image) {
    const std::int64_t fileBytes =
        fileHeaderBytes + infoHeaderBytes + rowStride(image.width()) * image.height();
    return fileBytes <= std::numeric_limits<std::uint32_t>::max();
}

QByteArray headers(std::int32_t width, std::int32_t height, std::uint32_t imageBytes) {
    QByteArray out;
    out.reserve(fileHeaderBytes + infoHeaderBytes);
    // BITMAPFILEHEADER
    out.append("BM", 2);                                                       // bfType
    put32(out, std::uint32_t(fileHeaderBytes + infoHeaderBytes) + imageBytes); // bfSize
    put16(out, 0);                                                             // bfReserved1
    put16(out, 0);                                                             // bfReserved2
    put32(out, std::uint32_t(fileHeaderBytes + infoHeaderBytes));              // bfOffBits
    // BITMAPINFOHEADER
    put32(out, std::uint32_t(infoHeaderBytes)); // biSize
    put32(out, std::uint32_t(width));           // biWidth
    put32(out, std::uint32_t(height));          // biHeight: positive, rows bottom-up
    put16(out, 1);                              // biPlanes
    put16(out, 24);                             // biBitCount
    put32(out, 0);                              // biCompression: BI_RGB
    put32(out, imageBytes);                     // biSizeImage
    put32(out, std::uint32_t(pixelsPerMetre));  // biXPelsPerMeter
    put32(out, std::uint32_t(pixelsPerMetre));  // biYPelsPerMeter
    put32(out, 0);                              // biClrUsed
    put32(out, 0);                              // biClrImportant
    return out;
}

} // namespace

bool writeBmp(QIODevice& device, const QImage& image) {
    if (image.isNull())
        return false;
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const std::int64_t stride = rowStride(width);
    const std::int64_t imageBytes = stride * height;
    if (!fitsBmp(image))
        return false;

    // The colours with any alpha dropped, then in the file's byte order (blue, green, red): Qt's
    // conversions do both a row at a time, several times faster than a loop over pixels here,
    // and its rows are padded to four bytes as the file's are.
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QImage bgr = rgb.convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull() || bgr.bytesPerLine() != stride)
        return false;

    if (device.write(headers(std::int32_t(width), std::int32_t(height),
                             std::uint32_t(imageBytes))) != fileHeaderBytes + infoHeaderBytes)
        return false;
    const std::int64_t pixelBytes = width * 3;
    for (std::int64_t y = height - 1; y >= 0; --y) {
        char* row = reinterpret_cast<char*>(bgr.scanLine(int(y)));
        std::fill(row + pixelBytes, row + stride, '\0');
        if (device.write(row, stride) != stride)
            return false;
    }
    return true;
}

QByteArray encodeBmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeBmp(buffer, image))
        return {};
    return bytes;
}

void SaveBMP(const QImage& image, const QString& fileName) {
    if (image.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: there is no picture to write to ") +
                                fileName);
    if (!fitsBmp(image))
        throw AppError(6, QStringLiteral("Overflow: the picture is too large for a BMP file: ") +
                              fileName);
    const ReplaceOutcome outcome =
        replaceFile(fileName, [&](QIODevice& device) { return writeBmp(device, image); });
    if (!outcome.ok())
        throw AppError(75, QStringLiteral("Path/File access error: cannot write ") + fileName +
                               QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
}
