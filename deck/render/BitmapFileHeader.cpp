/*
 * Recognises a device-independent bitmap that lacks its 14-byte file header, and builds that
 * header in front of it. looksLikeHeaderlessBitmap checks the info header's size, plane count and
 * bit depth. withBitmapFileHeader writes the "BM" signature, the total size and the pixel offset,
 * which tablesSize works out from the header's size, compression, bit count and colours used. All
 * reads go through read16 and read32, which give 0 rather than read past the end, so a cut-short
 * header yields zeros.
 */
#include "BitmapFileHeader.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>

namespace deck {

namespace {

constexpr int fileHeaderSize = 14;
constexpr quint32 coreHeaderSize = 12;
constexpr quint32 infoHeaderSize = 40;
constexpr quint32 biBitFields = 3;
constexpr quint32 biAlphaBitFields = 6;

quint32 read32(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 read16(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

bool knownHeaderSize(quint32 size) {
    return size == coreHeaderSize || size == infoHeaderSize || size == 52 || size == 56 ||
           size == 64 || size == 108 || size == 124;
}

bool knownBitCount(quint16 bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes between the end of the info header and the first pixel: masks and colour table.
std::int64_t tablesSize(const QByteArray& dib, quint32 headerSize) {
    if (headerSize == coreHeaderSize) {
        const quint16 bits = read16(dib, 10);
        // A core header's table has three-byte entries and always 2^bits of them: 8 bits gives 3
        // << 8 = 768 bytes.
        return bits <= 8 ? std::int64_t(3) << bits : 0;
    }
    const quint16 bits = read16(dib, 14);
    const quint32 compression = read32(dib, 16);
    const quint32 coloursUsed = read32(dib, 32);
    std::int64_t size = 0;
    // Only the 40-byte header adds room for masks after itself; other header sizes add nothing
    // here.
    if (headerSize == infoHeaderSize && compression == biBitFields)
        size += 12;
    if (headerSize == infoHeaderSize && compression == biAlphaBitFields)
        size += 16;
    // A count of 0 means the full table for depths up to 8 bits. At 8 bits with none given that is
    // 1024 bytes, so a 40-byte header puts the pixels at 14 + 40 + 1024 = 1078.
    if (coloursUsed != 0)
        size += std::int64_t(coloursUsed) * 4;
    else if (bits <= 8)
        size += (std::int64_t(1) << bits) * 4;
    return size;
}

} // namespace

bool looksLikeHeaderlessBitmap(const QByteArray& bytes) {
    const quint32 headerSize = read32(bytes, 0);
    if (!knownHeaderSize(headerSize) || bytes.size() < qsizetype(headerSize))
        return false;
    if (headerSize == coreHeaderSize)
        return read16(bytes, 8) == 1 && knownBitCount(read16(bytes, 10));
    return read16(bytes, 12) == 1 && knownBitCount(read16(bytes, 14));
}

QByteArray withBitmapFileHeader(const QByteArray& dib) {
    const quint32 headerSize = read32(dib, 0);
    // Capped at the end of the file, so a header that claims larger tables than the bytes hold
    // cannot point past the data.
    const std::int64_t pixelOffset = std::min<std::int64_t>(
        fileHeaderSize + std::int64_t(headerSize) + tablesSize(dib, headerSize),
        fileHeaderSize + std::int64_t(dib.size()));
    const std::int64_t fileSize = fileHeaderSize + std::int64_t(dib.size());

    QByteArray file(fileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The size field has 32 bits; larger data saturates rather than wraps.
    qToLittleEndian<quint32>(quint32(std::min<std::int64_t>(fileSize, UINT32_MAX)),
                             file.data() + 2);
    qToLittleEndian<quint32>(quint32(pixelOffset), file.data() + 10);
    file.append(dib);
    return file;
}

} // namespace deck
