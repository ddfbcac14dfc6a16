/*
 * Reads the width and height a raster picture's header claims, without decoding it. claimedSize
 * picks the format by its signature and hands the bytes to one reader. Each reader checks through
 * Bytes::has that every field it reads lies inside the data, and returns nothing when one does
 * not. Each reader also records how many pixels one byte of its format can at most stand for.
 * beyondWhatBytesHold compares the claimed pixel count with that bound times the byte count.
 */
#include "ClaimedSize.h"

#include <QtEndian>
#include <cstdlib>

namespace deck {

namespace {

// Pictures up to this many pixels are decoded whatever their byte count.
constexpr std::int64_t alwaysPlausiblePixels = 1 << 20;
constexpr std::int64_t pngPixelsPerByte = 10000;
constexpr std::int64_t gifPixelsPerByte = 4096;
constexpr std::int64_t bmpPixelsPerByte = 256;
constexpr std::int64_t jpegPixelsPerByte = 512;

// Markers that are JPEG frame headers (SOF0 to SOF15 but DHT, JPG and DAC).
bool isFrameMarker(quint8 marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

class Bytes {
public:
    explicit Bytes(const QByteArray& bytes) : bytes_(bytes) {}

    // Written as offset <= size - count so that a huge offset or count cannot overflow. The
    // readers below do no checks of their own and rely on has being asked first.
    bool has(qsizetype offset, qsizetype count) const {
        return offset >= 0 && count >= 0 && offset <= bytes_.size() - count;
    }
    quint8 u8(qsizetype offset) const { return quint8(bytes_[offset]); }
    quint16 big16(qsizetype offset) const { return qFromBigEndian<quint16>(at(offset)); }
    quint32 big32(qsizetype offset) const { return qFromBigEndian<quint32>(at(offset)); }
    quint16 little16(qsizetype offset) const { return qFromLittleEndian<quint16>(at(offset)); }
    qint32 little32(qsizetype offset) const { return qFromLittleEndian<qint32>(at(offset)); }

private:
    const char* at(qsizetype offset) const { return bytes_.constData() + offset; }
    const QByteArray& bytes_;
};

std::optional<ClaimedSize> pngSize(const Bytes& bytes) {
    if (!bytes.has(16, 8))
        return std::nullopt;
    // Width and height are the first fields of the IHDR chunk, after the 8-byte signature and the
    // chunk's length and type.
    return ClaimedSize{bytes.big32(16), bytes.big32(20), pngPixelsPerByte};
}

std::optional<ClaimedSize> gifSize(const Bytes& bytes) {
    if (!bytes.has(6, 4))
        return std::nullopt;
    return ClaimedSize{bytes.little16(6), bytes.little16(8), gifPixelsPerByte};
}

std::optional<ClaimedSize> bmpSize(const Bytes& bytes) {
    if (!bytes.has(14, 4))
        return std::nullopt;
    // A 12-byte core header has 16-bit dimensions. Any other header has signed 32-bit ones, taken
    // as absolute because a negative height marks a top-down bitmap.
    const auto headerSize = quint32(bytes.little32(14));
    if (headerSize == 12) {
        if (!bytes.has(18, 4))
            return std::nullopt;
        return ClaimedSize{bytes.little16(18), bytes.little16(20), bmpPixelsPerByte};
    }
    if (!bytes.has(18, 8))
        return std::nullopt;
    return ClaimedSize{std::abs(std::int64_t(bytes.little32(18))),
                       std::abs(std::int64_t(bytes.little32(22))), bmpPixelsPerByte};
}

std::optional<ClaimedSize> jpegSize(const Bytes& bytes) {
    qsizetype offset = 2;
    while (bytes.has(offset, 4)) {
        if (bytes.u8(offset) != 0xFF)
            return std::nullopt;
        const quint8 marker = bytes.u8(offset + 1);
        if (marker == 0xFF) { // fill byte
            ++offset;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
            return std::nullopt;
        const quint16 length = bytes.big16(offset + 2);
        if (isFrameMarker(marker)) {
            if (!bytes.has(offset + 5, 4))
                return std::nullopt;
            // SOF9 and up are arithmetic coded: no bound on pixels per byte.
            const std::int64_t density = marker < 0xC8 ? jpegPixelsPerByte : 0;
            // The loop's test already covers the marker and its length. In a frame header the
            // height sits at +5 and the width at +7, and has checks both.
            return ClaimedSize{bytes.big16(offset + 7), bytes.big16(offset + 5), density};
        }
        // A length below 2 cannot count its own two bytes, so the data is refused. Otherwise the
        // walk skips the marker and its segment.
        if (length < 2)
            return std::nullopt;
        offset += 2 + length;
    }
    return std::nullopt;
}

std::optional<ClaimedSize> tiffSize(const Bytes& bytes, bool bigEndian) {
    auto read16 = [&](qsizetype offset) {
        return bigEndian ? bytes.big16(offset) : bytes.little16(offset);
    };
    auto read32 = [&](qsizetype offset) {
        return bigEndian ? bytes.big32(offset) : quint32(bytes.little32(offset));
    };
    if (!bytes.has(4, 4))
        return std::nullopt;
    // The first directory's offset comes from the header and is checked before use. Entries are 12
    // bytes each, and the walk stops at the first one that is cut short.
    const qsizetype directory = read32(4);
    if (!bytes.has(directory, 2))
        return std::nullopt;
    const int entries = read16(directory);
    std::int64_t width = -1;
    std::int64_t height = -1;
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + qsizetype(i) * 12;
        if (!bytes.has(entry, 12))
            break;
        const quint16 tag = read16(entry);
        const quint16 type = read16(entry + 2);
        // Tags 256 and 257 are the image width and length, and only SHORT (3) and LONG (4) values
        // are taken. The read before the type test stays inside the entry already checked.
        const std::int64_t value = type == 3 ? read16(entry + 8) : read32(entry + 8);
        if (type != 3 && type != 4)
            continue;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    if (width < 0 || height < 0)
        return std::nullopt;
    // No density is given, so beyondWhatBytesHold never refuses a TIFF.
    return ClaimedSize{width, height};
}

} // namespace

bool ClaimedSize::beyondWhatBytesHold(std::int64_t byteCount) const {
    // Example: a PNG claims 100000 by 100000 pixels in 1000 bytes. 1e10 - 1048576 exceeds 1000 *
    // 10000 = 1e7, so the claim is beyond what the bytes hold.
    if (densestPixelsPerByte <= 0 || pixels() <= alwaysPlausiblePixels)
        return false;
    return pixels() - alwaysPlausiblePixels > byteCount * densestPixelsPerByte;
}

std::optional<ClaimedSize> claimedSize(const QByteArray& data) {
    const Bytes bytes(data);
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return pngSize(bytes);
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return gifSize(bytes);
    if (data.startsWith("BM"))
        return bmpSize(bytes);
    if (data.startsWith("\xFF\xD8"))
        return jpegSize(bytes);
    if (data.startsWith(QByteArray("II*\0", 4)))
        return tiffSize(bytes, false);
    if (data.startsWith(QByteArray("MM\0*", 4)))
        return tiffSize(bytes, true);
    return std::nullopt;
}

} // namespace deck
