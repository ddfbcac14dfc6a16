/*
 * Turns a drawing-group picture record into the bytes a picture decoder reads, and charges their
 * size to a per-document budget. decodeBlip picks the format from the record type and skips one or
 * two identifiers. It then either parses the 34-byte metafile header and copies or inflates the
 * data behind it, wraps a DIB in a BMP file header, or takes raster bytes as stored. Inflation
 * first tries one step in inflatedWhole, then falls back to inflateInto, fed by inflateKept for
 * kept bytes or by inflateChecked when only the size and first four bytes matter. Stored bytes are
 * looked at in place and copied only when kept.
 */
#include "BlipDecoder.h"

#include "deck/Limits.h"
#include "deck/WholeInflate.h"
#include "deck/cfb/LittleEndian.h"

#include <algorithm>
#include <optional>
#include <span>
#include <zlib.h>

namespace deck::ppt {

namespace {

constexpr int uidBytes = 16;
// 4 + 16 + 8 + 4 + 1 + 1 bytes: the unpacked size, the frame, its size in EMU, the saved size, and
// the compression and filter bytes, in the order metafileBytes reads them.
constexpr int metafileHeaderBytes = 34;
constexpr int bmpFileHeaderBytes = 14;
constexpr quint8 compressionDeflate = 0x00;
constexpr quint8 compressionNone = 0xFE;
constexpr quint32 placeableKey = 0x9AC6CDD7;
constexpr qint64 emuPerInch = 914400;
// inflateKept grows by 64 KiB, then by 128 KiB, 256 KiB and so on, doubling up to 16 MiB per step.
constexpr qint64 firstInflateStep = 64 * 1024;
constexpr qint64 largestInflateStep = 16 * 1024 * 1024;
// Pictures that claim to unpack to more than this are inflated step by step only, so that a
// false claim costs no more memory than the bytes that come out.
constexpr qint64 largestWholeInflate = 64 * 1024 * 1024;

// Filled in reading order by metafileBytes; left to bottom is the frame placeableHeader writes
// out, and widthEmu sets its units per inch.
struct MetafileHeader {
    quint32 uncompressedSize = 0;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    qint32 widthEmu = 0, heightEmu = 0;
    quint32 savedSize = 0;
    quint8 compression = 0;
};

// A picture's bytes as they are put together. When they are only checked, bytes holds no more
// than their first few, enough to tell whether a WMF starts with its placeable header.
struct Assembled {
    // Four bytes are what decodeBlip compares with placeableKey.
    static constexpr qsizetype checkedHeadBytes = 4;

    QByteArray bytes;
    // size counts every byte of the picture, also when bytes holds only the head.
    qint64 size = 0;

    // With Keep every stored byte is copied, with CheckOnly at most four: e.g. a 10,000-byte
    // record keeps 4 bytes and size 10,000.
    static Assembled of(const QByteArray& stored, PictureBytes keep) {
        const qsizetype kept =
            keep == PictureBytes::Keep ? stored.size() : std::min(stored.size(), checkedHeadBytes);
        // A deep copy: stored may lie in place in the stream.
        return Assembled{QByteArray(stored.constData(), kept), stored.size()};
    }

    // Keeps size in step with bytes, also in the check-only case where bytes is only the head.
    void prepend(const QByteArray& header) {
        bytes.prepend(header);
        size += header.size();
    }
};

Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, what);
}

// The bytes of the stream from offset on, count of them, looked at in place (no copy): valid
// while the stream is.
QByteArray inPlace(const RecordReader& records, qsizetype offset, qint64 count) {
    return QByteArray::fromRawData(records.bytes().constData() + offset, qsizetype(count));
}

// Low byte first, as the WMF and BMP header fields are little-endian.
void appendU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendU32(QByteArray& out, quint32 value) {
    appendU16(out, quint16(value & 0xFFFF));
    appendU16(out, quint16(value >> 16));
}

bool fitsInt16(qint64 value) {
    return value >= -32768 && value <= 32767;
}

// The 22-byte header that tells a WMF reader the picture's frame and its units per inch.
// Returns nothing when the stored frame cannot be expressed in it.
QByteArray placeableHeader(const MetafileHeader& header) {
    // Taken in 64 bits so two extreme 32-bit corners cannot overflow. The header holds 16-bit
    // corners, so a corner outside that range, or an empty or inverted frame, gives an empty
    // header, which prepend adds as nothing.
    const qint64 width = qint64(header.right) - header.left;
    const qint64 height = qint64(header.bottom) - header.top;
    if (width <= 0 || height <= 0 || !fitsInt16(header.left) || !fitsInt16(header.top) ||
        !fitsInt16(header.right) || !fitsInt16(header.bottom))
        return {};
    // Without an EMU width the frame is read as 1440 units per inch.
    qint64 inch = 1440;
    if (header.widthEmu > 0) {
        // Units per inch, rounded to nearest: e.g. right - left = 2000 and widthEmu = 1828800 (two
        // inches) give (2000 * 914400 + 914400) / 1828800 = 1000.
        inch = (width * emuPerInch + header.widthEmu / 2) / header.widthEmu;
        // Kept above 0 and within what the unsigned 16-bit field holds.
        inch = std::clamp<qint64>(inch, 1, 65535);
    }
    QByteArray out;
    appendU32(out, placeableKey);
    appendU16(out, 0); // handle, always 0
    appendU16(out, quint16(qint16(header.left)));
    appendU16(out, quint16(qint16(header.top)));
    appendU16(out, quint16(qint16(header.right)));
    appendU16(out, quint16(qint16(header.bottom)));
    appendU16(out, quint16(inch));
    appendU32(out, 0); // reserved
    // XOR of the ten 16-bit words written so far (20 bytes); appending it makes the header 22
    // bytes.
    quint16 checksum = 0;
    for (int i = 0; i < out.size(); i += 2)
        checksum ^= cfb::readU16At(out, i);
    appendU16(out, checksum);
    return out;
}

// JPEG and CMYK JPEG records both give Jpeg; any other type gives None, which decodeBlip refuses.
PictureFormat formatOfBlip(quint16 type) {
    switch (type) {
    case rt::blipEmf:
        return PictureFormat::Emf;
    case rt::blipWmf:
        return PictureFormat::Wmf;
    case rt::blipPict:
        return PictureFormat::Pict;
    case rt::blipJpeg:
    case rt::blipJpegCmyk:
        return PictureFormat::Jpeg;
    case rt::blipPng:
        return PictureFormat::Png;
    case rt::blipDib:
        return PictureFormat::Bmp;
    case rt::blipTiff:
        return PictureFormat::Tiff;
    default:
        return PictureFormat::None;
    }
}

bool isMetafile(PictureFormat format) {
    return format == PictureFormat::Emf || format == PictureFormat::Wmf ||
           format == PictureFormat::Pict;
}

// Pictures are stored as zlib streams, and now and then as raw DEFLATE data.
bool isZlibWrapped(const QByteArray& compressed) {
    // Callers check that compressed is not empty. The test is the zlib header rule: a method
    // nibble of 8, and the first two bytes read high byte first a multiple of 31; a lone byte is
    // paired with 0.
    const auto b0 = uchar(compressed[0]);
    const auto b1 = compressed.size() > 1 ? uchar(compressed[1]) : uchar(0);
    return (b0 & 0x0F) == 8 && ((b0 << 8) | b1) % 31 == 0;
}

// Inflates zlib (or raw DEFLATE) data to at most maxBytes bytes. nextSpace(produced, left)
// gives the space for the next bytes (no more than left of them); took(piece) is shown every
// piece that came out. Returns how many bytes came out.
template <typename NextSpace, typename Took>
Result<qint64> inflateInto(const QByteArray& compressed, qint64 maxBytes, NextSpace nextSpace,
                           Took took) {
    // Refused before anything else, so an empty stream never reaches isZlibWrapped and no input
    // over the entry limit is handed to zlib's uInt input count.
    if (compressed.isEmpty() || maxBytes <= 0)
        return damaged(QStringLiteral("compressed picture data is empty"));
    if (compressed.size() > limits::maxEntryBytes)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compressed picture is too large"));
    z_stream stream{};
    // Window bits 15 expect a zlib header and trailer, -15 raw DEFLATE with neither.
    if (inflateInit2(&stream, isZlibWrapped(compressed) ? 15 : -15) != Z_OK)
        return damaged(QStringLiteral("cannot start inflating a picture"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());

    qint64 produced = 0;
    // Output stops at maxBytes even if the stream goes on, so it never exceeds maxBytes.
    while (produced < maxBytes) {
        const std::span<char> space = nextSpace(produced, maxBytes - produced);
        stream.next_out = reinterpret_cast<Bytef*>(space.data());
        stream.avail_out = uInt(space.size());
        const int rc = inflate(&stream, Z_NO_FLUSH);
        // total_out counts every byte since the start, so its difference from produced is the
        // piece just written, wherever nextSpace put it.
        const qint64 total = qint64(stream.total_out);
        took(QByteArrayView(space.data(), qsizetype(total - produced)));
        produced = total;
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with no input left means the data stopped before its end; what came out is
        // returned as the result.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ends early: keep what came out
        if (rc != Z_OK) {
            inflateEnd(&stream);
            return damaged(QStringLiteral("compressed picture data is corrupt"));
        }
    }
    inflateEnd(&stream);
    // Refused even without a zlib error: a stream that yields no bytes is not a picture.
    if (produced == 0)
        return damaged(QStringLiteral("compressed picture data holds nothing"));
    return produced;
}

// Inflates into one growing array, in steps that double.
Result<QByteArray> inflateKept(const QByteArray& compressed, qint64 maxBytes) {
    QByteArray out;
    qint64 step = firstInflateStep;
    // Each call grows out by the current step, capped by what is left of maxBytes, then doubles
    // the step up to 16 MiB. The span is taken after the resize because resizing may move the
    // data.
    const auto nextSpace = [&](qint64 produced, qint64 left) {
        const qint64 grow = std::min(step, left);
        out.resize(qsizetype(produced + grow));
        step = std::min(step * 2, largestInflateStep);
        return std::span<char>(out.data() + produced, std::size_t(grow));
    };
    auto produced = inflateInto(compressed, maxBytes, nextSpace, [](QByteArrayView) {});
    if (!produced)
        return produced.error();
    // Cuts off the unused tail of the last step.
    out.resize(qsizetype(*produced));
    return out;
}

// Inflates through one small buffer, keeping only the first bytes and the count.
Result<Assembled> inflateChecked(const QByteArray& compressed, qint64 maxBytes) {
    // One 64 KiB buffer is reused for every piece, so memory stays fixed however much the stream
    // unpacks.
    QByteArray buffer(qsizetype(firstInflateStep), Qt::Uninitialized);
    Assembled checked;
    const auto nextSpace = [&](qint64, qint64 left) {
        return std::span<char>(buffer.data(), std::size_t(std::min<qint64>(buffer.size(), left)));
    };
    const auto took = [&](QByteArrayView piece) {
        // Gathers the first checkedHeadBytes across pieces: e.g. a first piece of 1 byte, then one
        // of 64 KiB, contribute 1 and then 3 bytes.
        const qsizetype missing = Assembled::checkedHeadBytes - checked.bytes.size();
        if (missing > 0)
            checked.bytes.append(piece.first(std::min(missing, piece.size())));
    };
    auto produced = inflateInto(compressed, maxBytes, nextSpace, took);
    if (!produced)
        return produced.error();
    checked.size = *produced;
    return checked;
}

// Inflates a whole stream that ends within maxBytes in one step; nothing for any other, which
// the steps then read as far as it goes.
std::optional<QByteArray> inflatedWhole(const QByteArray& compressed, qint64 maxBytes) {
    // A claim over 64 MiB, or no claim, goes to the step path, so no large array is allocated on a
    // claim alone.
    if (compressed.isEmpty() || maxBytes <= 0 || maxBytes > largestWholeInflate ||
        compressed.size() > limits::maxEntryBytes)
        return std::nullopt;
    QByteArray out(qsizetype(maxBytes), Qt::Uninitialized);
    const auto produced =
        inflateWhole(std::span(compressed.constData(), std::size_t(compressed.size())),
                     std::span(out.data(), std::size_t(out.size())),
                     isZlibWrapped(compressed) ? DeflateWrapping::Zlib : DeflateWrapping::Raw);
    if (!produced || *produced == 0)
        return std::nullopt;
    // A shorter result is cut and squeezed so the array keeps no unused capacity.
    if (qsizetype(*produced) < out.size()) {
        out.truncate(qsizetype(*produced));
        out.squeeze();
    }
    return out;
}

Result<Assembled> inflated(const QByteArray& compressed, qint64 maxBytes, PictureBytes keep) {
    // One step first; when that gives nothing, the same data is inflated again in steps, which
    // also report why it failed.
    if (auto whole = inflatedWhole(compressed, maxBytes)) {
        // Only the head is copied; the whole array is then dropped.
        if (keep == PictureBytes::CheckOnly)
            return Assembled::of(*whole, keep);
        const qint64 size = whole->size();
        return Assembled{std::move(*whole), size};
    }
    if (keep == PictureBytes::CheckOnly)
        return inflateChecked(compressed, maxBytes);
    auto bytes = inflateKept(compressed, maxBytes);
    if (!bytes)
        return bytes.error();
    const qint64 size = bytes->size();
    return Assembled{std::move(*bytes), size};
}

// Where the pixels of a packed DIB (BITMAPINFOHEADER or BITMAPCOREHEADER, colour table,
// pixels) start.
Result<qint64> dibPixelOffset(const QByteArray& dib) {
    // Read at packed DIB offsets: the header size at 0; for a 12-byte core header the bit count at
    // 10; for larger headers the bit count at 14, compression at 16 and colours used at 32.
    const quint32 headerSize = cfb::readU32At(dib, 0);
    qint64 colours = 0;
    qint64 colourBytes = 4;
    qint64 maskBytes = 0;
    if (headerSize == 12) {
        const quint16 bitCount = cfb::readU16At(dib, 10);
        colourBytes = 3;
        // A colour table is counted only up to 8 bits per pixel; deeper pictures have none here.
        colours = bitCount <= 8 ? (qint64(1) << bitCount) : 0;
    } else if (headerSize >= 40 && headerSize <= 124) {
        const quint16 bitCount = cfb::readU16At(dib, 14);
        const quint32 compression = cfb::readU32At(dib, 16);
        const quint32 coloursUsed = cfb::readU32At(dib, 32);
        colours =
            coloursUsed != 0 ? qint64(coloursUsed) : (bitCount <= 8 ? (qint64(1) << bitCount) : 0);
        // Only a 40-byte header is followed by masks; larger headers are counted by their size
        // alone.
        if (headerSize == 40 && compression == 3) // BI_BITFIELDS: three masks follow
            maskBytes = 12;
        else if (headerSize == 40 && compression == 6) // BI_ALPHABITFIELDS: four masks
            maskBytes = 16;
    } else {
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("the DIB has an unknown header size %1").arg(headerSize));
    }
    // E.g. a 40-byte header at 8 bits with colours used 0: 40 + 0 + 256 * 4 = 1064; a 12-byte core
    // header at 4 bits: 12 + 16 * 3 = 60.
    const qint64 pixelOffset = qint64(headerSize) + maskBytes + colours * colourBytes;
    if (pixelOffset > dib.size())
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("the DIB's colour table runs past its data"));
    return pixelOffset;
}

// The bytes a metafile record holds, unpacked.
Result<Assembled> metafileBytes(const RecordReader& records, const Record& blip,
                                qsizetype headerOffset, qint64& unpackedBudget,
                                MetafileHeader& header, PictureBytes keep) {
    // Reads are bounded by the record's end; ok() below tells whether all 34 header bytes were
    // there.
    cfb::LittleEndianReader reader(records.bytes(), headerOffset, blip.end());
    header.uncompressedSize = reader.u32();
    header.left = reader.i32();
    header.top = reader.i32();
    header.right = reader.i32();
    header.bottom = reader.i32();
    header.widthEmu = reader.i32();
    header.heightEmu = reader.i32();
    header.savedSize = reader.u32();
    header.compression = reader.u8();
    reader.skip(1); // filter
    if (!reader.ok())
        return damaged(QStringLiteral("a metafile picture record is shorter than its header"));
    const qsizetype dataOffset = headerOffset + metafileHeaderBytes;
    const qint64 available = blip.end() - dataOffset;
    // The saved size is cut to what the record holds, so a larger claim never reaches past the
    // record.
    const qint64 saved = std::min<qint64>(header.savedSize, available);
    const QByteArray stored = inPlace(records, dataOffset, saved);

    // Uncompressed data is taken as is; decodeBlip charges its size to the budget later.
    if (header.compression == compressionNone)
        return Assembled::of(stored, keep);
    if (header.compression != compressionDeflate)
        return makeError(
            ErrorCause::PictureUndecodable,
            QStringLiteral("the metafile uses unknown compression %1").arg(header.compression));
    // claimed becomes the inflate cap, so output can never exceed it. Three checks run before any
    // inflating: the entry limit, the ratio to the saved bytes (a saved size of 0 counts as 1),
    // and what the document's budget still allows.
    const qint64 claimed = header.uncompressedSize;
    if (claimed > limits::maxEntryBytes)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("a metafile unpacks to %1 bytes").arg(claimed));
    if (claimed > std::max<qint64>(saved, 1) * limits::maxCompressionRatio)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("a metafile claims to unpack %1 bytes from %2").arg(claimed).arg(saved));
    if (claimed > unpackedBudget)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the pictures of the file unpack to more than %1 bytes")
                             .arg(limits::maxUnpackedBytes));
    // The budget is not lowered here; decodeBlip lowers it by the real size, which is at most
    // claimed.
    return inflated(stored, claimed, keep);
}

} // namespace

// Same cap and early-end rules as pictures, with the bytes kept.
Result<QByteArray> inflateBounded(const QByteArray& compressed, qint64 maxBytes) {
    return inflateKept(compressed, maxBytes);
}

Result<QByteArray> bmpFromDib(const QByteArray& dib) {
    const auto pixelOffset = dibPixelOffset(dib);
    if (!pixelOffset)
        return pixelOffset.error();
    QByteArray bmp;
    bmp.reserve(bmpFileHeaderBytes + dib.size());
    bmp.append("BM");
    // File size and pixel offset both count the 14-byte file header: e.g. a pixel offset of 1064
    // in the DIB becomes 1078 in the file.
    appendU32(bmp, quint32(bmpFileHeaderBytes + dib.size()));
    appendU32(bmp, 0); // reserved
    appendU32(bmp, quint32(bmpFileHeaderBytes + *pixelOffset));
    bmp.append(dib);
    return bmp;
}

Result<PictureData> decodeBlip(const RecordReader& records, const Record& blip,
                               qint64& unpackedBudget, PictureBytes keep) {
    const PictureFormat format = formatOfBlip(blip.type);
    if (format == PictureFormat::None)
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("picture record type 0x%1 is not known")
                             .arg(blip.type, 4, 16, QLatin1Char('0')));
    // Odd instances carry a second 16-byte identifier after the first.
    const int uidCount = (blip.instance & 1) ? 2 : 1;
    // E.g. instance 1 puts the data 32 bytes after the body start, instance 0 puts it 16 bytes
    // after.
    const qsizetype afterUids = blip.bodyOffset() + uidCount * uidBytes;

    PictureData picture;
    picture.format = format;
    Assembled assembled;
    if (isMetafile(format)) {
        MetafileHeader header;
        auto bytes = metafileBytes(records, blip, afterUids, unpackedBudget, header, keep);
        if (!bytes)
            return bytes.error();
        assembled = std::move(bytes.value());
        // A WMF without the placeable key in its first four bytes gets a header built from the
        // metafile header; with CheckOnly those four bytes are all that is held, and all the check
        // needs.
        if (format == PictureFormat::Wmf && cfb::readU32At(assembled.bytes, 0) != placeableKey)
            assembled.prepend(placeableHeader(header));
    } else {
        // A raster record whose body is too short even for the tag byte is damaged.
        const qsizetype dataOffset = afterUids + 1; // one tag byte
        if (dataOffset > blip.end())
            return damaged(QStringLiteral("a picture record is shorter than its header"));
        const QByteArray stored = inPlace(records, dataOffset, blip.end() - dataOffset);
        // With Keep the DIB becomes a BMP file; with CheckOnly only its pixel offset is checked.
        // Both report the same size, 14 bytes more than stored.
        if (format == PictureFormat::Bmp) {
            if (keep == PictureBytes::Keep) {
                auto bmp = bmpFromDib(stored);
                if (!bmp)
                    return bmp.error();
                assembled.bytes = std::move(bmp.value());
            } else if (const auto pixelOffset = dibPixelOffset(stored); !pixelOffset) {
                return pixelOffset.error();
            }
            assembled.size = bmpFileHeaderBytes + stored.size();
        } else {
            assembled = Assembled::of(stored, keep);
            // Trust the bytes over the record type where they clearly say otherwise.
            const PictureFormat sniffed = sniffPictureFormat(stored);
            // Metafile results of sniffing are ignored, so a raster record is never treated as a
            // metafile.
            if (sniffed != PictureFormat::None && !isMetafile(sniffed))
                picture.format = sniffed;
        }
    }
    // Checked with the real size after unpacking, and lowered only on success, so a failed picture
    // costs nothing.
    if (assembled.size == 0)
        return damaged(QStringLiteral("a picture record holds no data"));
    if (assembled.size > unpackedBudget)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the pictures of the file take more than %1 bytes")
                             .arg(limits::maxUnpackedBytes));
    unpackedBudget -= assembled.size;
    if (keep == PictureBytes::Keep)
        picture.bytes = std::move(assembled.bytes);
    return picture;
}

} // namespace deck::ppt
