/*
 * Encodes a raster view as an uncompressed 24-bit BMP. headers builds the two little-endian
 * headers, rowStride gives the padded row length, and toBgr packs one row, which writeBmp sends to
 * the device from the bottom row up. fitsBmp is checked before anything is written, so every size
 * put in a header fits its 32-bit field. encodeBmp runs the same writer into memory, and SaveBMP
 * turns each failure into an AppError with its own number.
 */
#include "BmpEncoding.h"

#include "ReplaceFile.h"
#include "platform/AppError.h"

#include <QBuffer>
#include <QtEndian>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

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

// Bytes in one row are three per pixel, rounded up to a multiple of four. A width of 5 needs 15
// bytes, padded to (15 + 3) / 4 * 4 = 16.
std::int64_t rowStride(std::int64_t width) {
    return (width * 3 + 3) / 4 * 4;
}

QByteArray headers(std::int32_t width, std::int32_t height, std::uint32_t imageBytes) {
    QByteArray out;
    out.reserve(fileHeaderBytes + infoHeaderBytes);
    // BITMAPFILEHEADER
    out.append("BM", 2);                                                       // bfType
    // bfSize counts both headers and all pixel rows; fitsBmp has already kept this sum within 32
    // bits.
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

// One row in the file's byte order: blue, green, red. `out` has room for one byte past the
// row's pixels, which the next row's padding overwrites.
void toBgr(const std::uint32_t* pixels, int width, unsigned char* out) {
    if constexpr (std::endian::native == std::endian::little) {
        // Each word is B, G, R, A in memory: its first three bytes are the file's pixel, and its
        // fourth is overwritten by the next pixel.
        for (int x = 0; x < width; ++x)
            std::memcpy(out + 3 * std::ptrdiff_t(x), pixels + x, 4);
    } else {
        // Bytes are taken from the value by shifts, so the result does not depend on memory order;
        // the top byte, alpha, is dropped.
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[x];
            out[3 * x] = static_cast<unsigned char>(pixel);
            out[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
            out[3 * x + 2] = static_cast<unsigned char>(pixel >> 16);
        }
    }
}

} // namespace

bool fitsBmp(int width, int height) {
    const std::int64_t fileBytes =
        fileHeaderBytes + infoHeaderBytes + rowStride(width) * std::int64_t(height);
    // The total is computed in 64-bit arithmetic, so a large size cannot wrap before the
    // comparison. For example, 20000 x 20000 needs 60000 x 20000 + 54 = 1200000054 bytes, which
    // fits.
    return fileBytes <= std::numeric_limits<std::uint32_t>::max();
}

bool writeBmp(QIODevice& device, const deck::RasterView& picture) {
    if (picture.isNull() || picture.kind == deck::RasterPixels::Premultiplied ||
        !fitsBmp(picture.width, picture.height))
        return false;
    const std::int64_t stride = rowStride(picture.width);
    const std::int64_t imageBytes = stride * picture.height;
    // A short header write fails the whole call; bytes already sent stay on the device.
    if (device.write(headers(std::int32_t(picture.width), std::int32_t(picture.height),
                             std::uint32_t(imageBytes))) != fileHeaderBytes + infoHeaderBytes)
        return false;

    const std::int64_t pixelBytes = std::int64_t(picture.width) * 3;
    // One byte beyond the stride, because on little-endian machines toBgr writes the last pixel's
    // fourth byte past the row's pixels.
    std::vector<unsigned char> row(std::size_t(stride) + 1, 0);
    // With a positive height the file stores the bottom row first, so the view is read from its
    // last row to its first.
    for (int y = picture.height - 1; y >= 0; --y) {
        toBgr(picture.row(y), picture.width, row.data());
        // Resets the padding for every row, which also clears the stray byte toBgr left after the
        // last pixel. A width of 4 has no padding, and its stray byte falls into the spare byte,
        // which is never written.
        std::fill(row.begin() + pixelBytes, row.begin() + stride, 0);
        if (device.write(reinterpret_cast<const char*>(row.data()), stride) != stride)
            return false;
    }
    return true;
}

// The buffer grows the byte array as writeBmp writes. A failure part way returns an empty array,
// not the partial bytes.
QByteArray encodeBmp(const deck::RasterView& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeBmp(buffer, picture))
        return {};
    return bytes;
}

void SaveBMP(const deck::RasterView& image, const QString& fileName) {
    if (image.isNull())
        throw AppError(481, QStringLiteral("Invalid picture: there is no picture to write to ") +
                                fileName);
    // Checked here as well, so a picture too large for the format gets error 6 rather than the
    // write error.
    if (!fitsBmp(image.width, image.height))
        throw AppError(6, QStringLiteral("Overflow: the picture is too large for a BMP file: ") +
                              fileName);
    const ReplaceOutcome outcome =
        replaceFile(fileName, [&](QIODevice& device) { return writeBmp(device, image); });
    // A failed replacement throws error 75, with the outcome's reason in parentheses after the
    // file name.
    if (!outcome.ok())
        throw AppError(75, QStringLiteral("Path/File access error: cannot write ") + fileName +
                               QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
}
