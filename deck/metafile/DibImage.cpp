/*
 * Turns device-independent bitmap bytes into QImages. readHeader parses the header, any colour
 * masks and the colour table into a DibHeader and measures how many bytes they take. decodeDib
 * then checks the compression and bit depth, hands embedded JPEG and PNG payloads to Qt's image
 * reader, run-length data to decodeRunLength and plain rows to storeRow, and finally adjusts
 * alpha. decodePackedDib splits one buffer at the measured size and passes both halves to
 * decodeDib. Failures come back as Error values in the Result, not as exceptions.
 */
#include "DibImage.h"

#include "../Limits.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace deck::metafile {

namespace {

// Compression codes as they appear in the header's compression field.
constexpr quint32 biRgb = 0;
constexpr quint32 biRle8 = 1;
constexpr quint32 biRle4 = 2;
constexpr quint32 biBitfields = 3;
constexpr quint32 biJpeg = 4;
constexpr quint32 biPng = 5;
constexpr quint32 biAlphaBitfields = 6;

// The parsed header. Height is kept positive with the row order in topDown, and infoSize is where
// pixel data starts in a packed bitmap.
struct DibHeader {
    quint32 headerSize = 0;
    qint64 width = 0;
    qint64 height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = biRgb;
    std::array<quint32, 4> masks{}; // red, green, blue, alpha
    bool hasMasks = false;
    QList<QRgb> palette;
    qint64 infoSize = 0; // header, masks and colour table
};

// The "bitmap: " prefix tells the reader of a message which decoder gave up.
Error damaged(const QString& what) {
    return makeError(ErrorCause::PictureUndecodable, QStringLiteral("bitmap: ") + what);
}

// One colour channel described by a bit mask, scaled to 0..255.
struct MaskChannel {
    quint32 mask = 0;
    int shift = 0;
    quint32 maximum = 0;

    // Finds the mask's lowest set bit: 0x03E0 gives shift 5 and maximum 31. A zero mask returns at
    // once, because the shift loop would never end on it, and value then gives 0.
    explicit MaskChannel(quint32 m) : mask(m) {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        maximum = mask >> shift;
    }
    int value(quint32 pixel) const {
        if (maximum == 0)
            return 0;
        // Rounds to the nearest step of 0..255: a 5-bit field holding 16 gives (16 * 255 + 15) /
        // 31 = 132.
        return int((quint64((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
    }
};

Result<DibHeader> readHeader(LeBytes info, const DibOptions& options) {
    DibHeader header;
    header.headerSize = info.u32(0);
    // The size is read before the length check, but a window shorter than 4 bytes reads 0, which
    // fails the `< 12` test anyway.
    if (!info.has(0, 12) || header.headerSize < 12 || !info.has(0, header.headerSize))
        return damaged(QStringLiteral("header size %1 does not fit the %2 bytes given")
                           .arg(header.headerSize)
                           .arg(info.size()));
    // Sizes 12 to 15 use the short layout: 16-bit unsigned width and height and no compression
    // field, so compression stays plain RGB.
    const bool core = header.headerSize < 16;
    qint64 signedHeight = 0;
    if (core) {
        header.width = info.u16(4);
        signedHeight = info.u16(6);
        header.bitCount = info.u16(10);
    } else {
        // Accepted longer sizes are 16, 24 and anything from 40 up. A 16-byte header has no
        // compression field (the `>= 20` test below), so it is read as uncompressed.
        if (header.headerSize < 40 && header.headerSize != 16 && header.headerSize != 24)
            return damaged(
                QStringLiteral("header size %1 is no known kind").arg(header.headerSize));
        // Width and height are signed 32-bit here, and a negative height marks a top-down bitmap.
        header.width = info.i32(4);
        signedHeight = info.i32(8);
        header.bitCount = info.u16(14);
        header.compression = header.headerSize >= 20 ? info.u32(16) : biRgb;
    }
    header.topDown = signedHeight < 0;
    // A height of -100 gives 100 rows with topDown set.
    header.height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (header.topDown && (header.compression == biRle8 || header.compression == biRle4))
        return damaged(QStringLiteral("run-length bitmaps cannot be top-down"));
    if (header.width <= 0 || header.height <= 0)
        return damaged(QStringLiteral("size %1 x %2").arg(header.width).arg(signedHeight));
    // Both factors are below 2^31, so the product cannot overflow qint64.
    if (header.width * header.height > limits::maxImagePixels)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("bitmap: %1 x %2 pixels are more than %3")
                             .arg(header.width)
                             .arg(header.height)
                             .arg(limits::maxImagePixels));

    // offset follows the end of what has been read so far and ends up as infoSize.
    qint64 offset = header.headerSize;
    // Headers shorter than 36 bytes have no colours-used field, and 0 then means the full table
    // for the bit depth.
    const quint32 colorsUsed = (!core && header.headerSize >= 36) ? info.u32(32) : 0;
    if (header.compression == biBitfields || header.compression == biAlphaBitfields) {
        const int maskCount = header.compression == biAlphaBitfields ? 4 : 3;
        // With BI_BITFIELDS and a 40-byte header, 40 < 52, so the three masks follow the header at
        // 40..51 and offset moves on by 12. A header of 52 bytes or more already holds them at the
        // same place, and offset stays at its end.
        if (header.headerSize >= 40 + 4u * maskCount) {
            // The masks are part of a V2..V5 header.
            for (int i = 0; i < maskCount; ++i)
                header.masks[i] = info.u32(40 + 4 * i);
        } else {
            if (!info.has(offset, 4 * maskCount))
                return damaged(QStringLiteral("colour masks missing"));
            for (int i = 0; i < maskCount; ++i)
                header.masks[i] = info.u32(offset + 4 * i);
            offset += 4 * maskCount;
        }
        // A long header carries an alpha mask at 52 even when the compression names only three
        // masks.
        if (header.headerSize >= 56 && maskCount == 3)
            header.masks[3] = info.u32(52);
        header.hasMasks = true;
    }
    if (header.bitCount <= 8 && header.bitCount > 0) {
        // A 4-bit bitmap with colours-used 0 has 16 entries; a larger colours-used value is capped
        // at 256.
        const qint64 entries =
            colorsUsed == 0 ? (qint64(1) << header.bitCount) : std::min<qint64>(colorsUsed, 256);
        // Entries are 2-byte indices, 3-byte triples in the short header or 4-byte quads
        // otherwise, each stored blue, green, red.
        const int entrySize = options.colorsAreIndices ? 2 : (core ? 3 : 4);
        // A short colour table is common in files written by small tools: use what is there.
        const qint64 available = std::max<qint64>(0, (info.size() - offset) / entrySize);
        const qint64 count = std::min(entries, available);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = offset + i * entrySize;
            if (options.colorsAreIndices) {
                // Indices become grey levels spread over the table: with 16 entries, index 15
                // gives 255. The max(1, ...) keeps a one-entry table from dividing by zero.
                const int level = int(info.u16(at) * 255 / std::max<qint64>(1, entries - 1));
                header.palette.append(qRgb(level, level, level));
            } else {
                header.palette.append(qRgb(info.u8(at + 2), info.u8(at + 1), info.u8(at)));
            }
        }
        offset += count * entrySize;
        // With no table, 1 bit gives levels 0 and 255 and 4 bits give 16 steps of 17.
        if (header.palette.isEmpty()) {
            // No colour table at all: a monochrome bitmap is black on white, others grey.
            const qint64 levels = qint64(1) << header.bitCount;
            for (qint64 i = 0; i < levels; ++i) {
                const int level = int(i * 255 / (levels - 1));
                header.palette.append(qRgb(level, level, level));
            }
        }
    } else if (colorsUsed > 0 && !options.colorsAreIndices) {
        // A colour table beside true-colour pixels is only a hint for palette devices.
        offset +=
            std::min<qint64>(qint64(colorsUsed) * 4, std::max<qint64>(0, info.size() - offset));
    }
    // Every step above keeps offset within info, so infoSize never exceeds info.size().
    header.infoSize = offset;
    return header;
}

QRgb paletteColor(const DibHeader& header, int index) {
    // An index past a short table gives opaque black instead of reading beyond the list.
    return index < header.palette.size() ? header.palette[index] : qRgb(0, 0, 0);
}

void storeRow(QImage& image, qint64 row, const DibHeader& header, const uchar* data) {
    // Bottom-up data stores the last scanline first: with height 10, data row 0 goes to y 9.
    const int y = int(header.topDown ? row : header.height - 1 - row);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    const int width = int(header.width);
    switch (header.bitCount) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = paletteColor(header, (data[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    case 2:
        for (int x = 0; x < width; ++x)
            out[x] = paletteColor(header, (data[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = paletteColor(header, (data[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = paletteColor(header, data[x]);
        break;
    case 16: {
        // Without masks, 16-bit pixels use five bits for each of red, green and blue.
        const MaskChannel red(header.hasMasks ? header.masks[0] : 0x7C00);
        const MaskChannel green(header.hasMasks ? header.masks[1] : 0x03E0);
        const MaskChannel blue(header.hasMasks ? header.masks[2] : 0x001F);
        for (int x = 0; x < width; ++x) {
            const quint32 pixel = quint32(data[2 * x]) | quint32(data[2 * x + 1]) << 8;
            out[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
        }
        break;
    }
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(data[3 * x + 2], data[3 * x + 1], data[3 * x]);
        break;
    case 32:
        if (header.hasMasks) {
            const MaskChannel red(header.masks[0]);
            const MaskChannel green(header.masks[1]);
            const MaskChannel blue(header.masks[2]);
            const MaskChannel alpha(header.masks[3]);
            for (int x = 0; x < width; ++x) {
                // Pixels are assembled little-endian, to match the byte order the masks describe.
                const quint32 pixel = quint32(data[4 * x]) | quint32(data[4 * x + 1]) << 8 |
                                      quint32(data[4 * x + 2]) << 16 |
                                      quint32(data[4 * x + 3]) << 24;
                // Without an alpha mask the pixel is opaque.
                const int a = header.masks[3] ? alpha.value(pixel) : 255;
                out[x] = qRgba(red.value(pixel), green.value(pixel), blue.value(pixel), a);
            }
        } else {
            // The fourth byte is copied as alpha here. decodeDib later forces it opaque unless
            // keepAlpha is set.
            for (int x = 0; x < width; ++x)
                out[x] = qRgba(data[4 * x + 2], data[4 * x + 1], data[4 * x], data[4 * x + 3]);
        }
        break;
    // Depths other than these are rejected in decodeDib before any row is stored.
    default:
        break;
    }
}

// Run-length pixel data, 8 or 4 bits a pixel. Runs that leave the bitmap are cut off.
void decodeRunLength(QImage& image, const DibHeader& header, LeBytes bits) {
    // RLE4 packs two pixels in each byte, high nibble first, so runs alternate between the two
    // nibbles.
    const bool fourBits = header.compression == biRle4;
    qint64 x = 0;
    qint64 row = 0; // from the bottom
    qint64 at = 0;
    // put writes only inside the bitmap but still advances x, so pixels after one that a delta
    // moved outside stay in place.
    auto put = [&](int index) {
        if (x >= 0 && x < header.width && row >= 0 && row < header.height)
            reinterpret_cast<QRgb*>(image.scanLine(int(header.height - 1 - row)))[x] =
                paletteColor(header, index);
        ++x;
    };
    // Decoding stops when fewer than two bytes remain or the rows run past the top.
    while (bits.has(at, 2) && row < header.height) {
        const int count = bits.u8(at);
        const int value = bits.u8(at + 1);
        at += 2;
        if (count > 0) {
            // An encoded run repeats its value: count 5 and value 0x12 in 4-bit data give 1, 2, 1,
            // 2, 1. The run is cut at the right edge.
            for (int i = 0; i < count && x < header.width; ++i)
                put(fourBits ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            // A delta moves right and up, since rows are counted from the bottom.
            x += bits.u8(at);
            row += bits.u8(at + 1);
            at += 2;
        } else { // a run of literal pixels, padded to a word
            // Literal bytes are padded to an even count: five 4-bit pixels take 3 bytes, and (3 +
            // 1) & ~1 skips 4.
            const int literalBytes = fourBits ? (value + 1) / 2 : value;
            for (int i = 0; i < value; ++i) {
                const int byte = bits.u8(at + (fourBits ? i / 2 : i));
                put(fourBits ? ((i & 1) ? byte & 15 : byte >> 4) : byte);
            }
            at += (literalBytes + 1) & ~1;
        }
    }
}

Result<QImage> decodeEmbedded(LeBytes bits, const char* format) {
    // The bytes are copied into a QByteArray because QBuffer reads from one.
    QByteArray data(bits.data(), bits.size());
    QBuffer buffer(&data);
    QImageReader reader(&buffer, format);
    // The size comes from the picture's header before decoding, so an oversized picture is refused
    // without decoding its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > limits::maxImagePixels)
        return damaged(QStringLiteral("embedded %1 picture unreadable or too large").arg(format));
    QImage image = reader.read();
    if (image.isNull())
        return damaged(QStringLiteral("embedded %1 picture unreadable").arg(format));
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// For a packed bitmap, info has already been cut to infoSize, so parsing it again gives the same
// header.
Result<QImage> decodeDib(LeBytes info, LeBytes bits, const DibOptions& options) {
    auto header = readHeader(info, options);
    if (!header)
        return header.error();
    const DibHeader& h = *header;
    // Embedded pictures return before the bit-count check, so their header may give any bit count,
    // including 0.
    if (h.compression == biJpeg)
        return decodeEmbedded(bits, "jpeg");
    if (h.compression == biPng)
        return decodeEmbedded(bits, "png");

    const bool runLength = h.compression == biRle8 || h.compression == biRle4;
    // RLE8 needs 8 bits a pixel and RLE4 needs 4.
    if (runLength && h.bitCount != (h.compression == biRle8 ? 8 : 4))
        return damaged(QStringLiteral("run-length kind %1 with %2 bits a pixel")
                           .arg(h.compression)
                           .arg(h.bitCount));
    if (!runLength && h.compression != biRgb && h.compression != biBitfields &&
        h.compression != biAlphaBitfields)
        return damaged(QStringLiteral("compression %1 is not supported").arg(h.compression));
    if (h.bitCount != 1 && h.bitCount != 2 && h.bitCount != 4 && h.bitCount != 8 &&
        h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32)
        return damaged(QStringLiteral("%1 bits a pixel").arg(h.bitCount));

    // A null image means the allocation failed, which is reported as a limit rather than as
    // damage.
    QImage image(int(h.width), int(h.height), QImage::Format_ARGB32);
    if (image.isNull())
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("bitmap: no memory for %1 x %2 pixels").arg(h.width).arg(h.height));
    // Transparent is the default for every pixel that run-length data skips or that partial rows
    // leave unfilled.
    image.fill(Qt::transparent);

    if (runLength) {
        decodeRunLength(image, h, bits);
    } else {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32 * 4 =
        // 32 bytes.
        const qint64 stride = ((h.width * h.bitCount + 31) / 32) * 4;
        qint64 rows = h.height;
        if (stride * rows > bits.size()) {
            if (!options.allowPartialRows)
                return damaged(QStringLiteral("pixel data has %1 bytes, %2 x %3 at %4 bits need %5")
                                   .arg(bits.size())
                                   .arg(h.width)
                                   .arg(h.height)
                                   .arg(h.bitCount)
                                   .arg(stride * rows));
            // 100 bytes at a stride of 32 give 3 whole rows. For bottom-up data these are the
            // bottom three lines.
            rows = bits.size() / stride;
        }
        for (qint64 row = 0; row < rows; ++row)
            storeRow(image, row, h, reinterpret_cast<const uchar*>(bits.data() + row * stride));
        // When an alpha mask is present, the alpha it gives is kept even without keepAlpha.
        if (h.bitCount == 32 && !options.keepAlpha && !(h.hasMasks && h.masks[3] != 0)) {
            // Plain 32-bit pixels keep their fourth byte unused; only alpha blending reads it.
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
    }
    // A premultiplied colour cannot exceed its alpha, so each channel is clamped to it. The format
    // is then relabelled without converting the pixels.
    if (options.keepAlpha && h.bitCount == 32) {
        // The pixels are premultiplied; keep them consistent so drawing them is defined.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(line[x]);
                line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a),
                                std::min(qBlue(line[x]), a), a);
            }
        }
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

// The header is read only to find infoSize; the pixel window is whatever follows and is empty when
// nothing does.
Result<QImage> decodePackedDib(LeBytes packed, const DibOptions& options) {
    auto header = readHeader(packed, options);
    if (!header)
        return header.error();
    return decodeDib(packed.sub(0, header->infoSize), packed.from(header->infoSize), options);
}

} // namespace deck::metafile
