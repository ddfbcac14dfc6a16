#include "BlipDecoder.h"

#include "deck/Limits.h"
#include "deck/cfb/LittleEndian.h"

#include <algorithm>
#include <zlib.h>

namespace deck::ppt {

namespace {

constexpr int uidBytes = 16;
constexpr int metafileHeaderBytes = 34;
constexpr quint8 compressionDeflate = 0x00;
constexpr quint8 compressionNone = 0xFE;
constexpr quint32 placeableKey = 0x9AC6CDD7;
constexpr qint64 emuPerInch = 914400;

struct MetafileHeader {
    quint32 uncompressedSize = 0;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    qint32 widthEmu = 0, heightEmu = 0;
    quint32 savedSize = 0;
    quint8 compression = 0;
};

Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, what);
}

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
    const qint64 width = qint64(header.right) - header.left;
    const qint64 height = qint64(header.bottom) - header.top;
    if (width <= 0 || height <= 0 || !fitsInt16(header.left) || !fitsInt16(header.top) ||
        !fitsInt16(header.right) || !fitsInt16(header.bottom))
        return {};
    qint64 inch = 1440;
    if (header.widthEmu > 0) {
        inch = (width * emuPerInch + header.widthEmu / 2) / header.widthEmu;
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
    quint16 checksum = 0;
    for (int i = 0; i < out.size(); i += 2)
        checksum ^= cfb::readU16At(out, i);
    appendU16(out, checksum);
    return out;
}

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

Result<QByteArray> metafileBytes(const RecordReader& records, const Record& blip,
                                 qsizetype headerOffset, qint64& unpackedBudget,
                                 MetafileHeader& header) {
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
    const qint64 saved = std::min<qint64>(header.savedSize, available);
    const QByteArray stored = records.bytes().mid(dataOffset, qsizetype(saved));

    if (header.compression == compressionNone)
        return stored;
    if (header.compression != compressionDeflate)
        return makeError(
            ErrorCause::PictureUndecodable,
            QStringLiteral("the metafile uses unknown compression %1").arg(header.compression));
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
    return inflateBounded(stored, claimed);
}

} // namespace

Result<QByteArray> inflateBounded(const QByteArray& compressed, qint64 maxBytes) {
    if (compressed.isEmpty() || maxBytes <= 0)
        return damaged(QStringLiteral("compressed picture data is empty"));
    if (compressed.size() > limits::maxEntryBytes)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("compressed picture is too large"));
    const auto b0 = uchar(compressed[0]);
    const auto b1 = compressed.size() > 1 ? uchar(compressed[1]) : uchar(0);
    const bool zlibWrapped = (b0 & 0x0F) == 8 && ((b0 << 8) | b1) % 31 == 0;

    z_stream stream{};
    if (inflateInit2(&stream, zlibWrapped ? 15 : -15) != Z_OK)
        return damaged(QStringLiteral("cannot start inflating a picture"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());

    QByteArray out;
    qint64 produced = 0;
    qint64 chunk = 64 * 1024;
    int rc = Z_OK;
    while (produced < maxBytes) {
        const qint64 grow = std::min(chunk, maxBytes - produced);
        out.resize(qsizetype(produced + grow));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(grow);
        rc = inflate(&stream, Z_NO_FLUSH);
        produced = qint64(stream.total_out);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ends early: keep what came out
        if (rc != Z_OK) {
            inflateEnd(&stream);
            return damaged(QStringLiteral("compressed picture data is corrupt"));
        }
        chunk = std::min<qint64>(chunk * 2, 16 * 1024 * 1024);
    }
    inflateEnd(&stream);
    if (produced == 0)
        return damaged(QStringLiteral("compressed picture data holds nothing"));
    out.resize(qsizetype(produced));
    return out;
}

Result<QByteArray> bmpFromDib(const QByteArray& dib) {
    const quint32 headerSize = cfb::readU32At(dib, 0);
    qint64 colours = 0;
    qint64 colourBytes = 4;
    qint64 maskBytes = 0;
    if (headerSize == 12) {
        const quint16 bitCount = cfb::readU16At(dib, 10);
        colourBytes = 3;
        colours = bitCount <= 8 ? (qint64(1) << bitCount) : 0;
    } else if (headerSize >= 40 && headerSize <= 124) {
        const quint16 bitCount = cfb::readU16At(dib, 14);
        const quint32 compression = cfb::readU32At(dib, 16);
        const quint32 coloursUsed = cfb::readU32At(dib, 32);
        colours =
            coloursUsed != 0 ? qint64(coloursUsed) : (bitCount <= 8 ? (qint64(1) << bitCount) : 0);
        if (headerSize == 40 && compression == 3) // BI_BITFIELDS: three masks follow
            maskBytes = 12;
        else if (headerSize == 40 && compression == 6) // BI_ALPHABITFIELDS: four masks
            maskBytes = 16;
    } else {
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("the DIB has an unknown header size %1").arg(headerSize));
    }
    const qint64 pixelOffset = qint64(headerSize) + maskBytes + colours * colourBytes;
    if (pixelOffset > dib.size())
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("the DIB's colour table runs past its data"));
    QByteArray bmp;
    bmp.reserve(14 + dib.size());
    bmp.append("BM");
    appendU32(bmp, quint32(14 + dib.size()));
    appendU32(bmp, 0); // reserved
    appendU32(bmp, quint32(14 + pixelOffset));
    bmp.append(dib);
    return bmp;
}

Result<PictureData> decodeBlip(const RecordReader& records, const Record& blip,
                               qint64& unpackedBudget) {
    const PictureFormat format = formatOfBlip(blip.type);
    if (format == PictureFormat::None)
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("picture record type 0x%1 is not known")
                             .arg(blip.type, 4, 16, QLatin1Char('0')));
    // Odd instances carry a second 16-byte identifier after the first.
    const int uidCount = (blip.instance & 1) ? 2 : 1;
    const qsizetype afterUids = blip.bodyOffset() + uidCount * uidBytes;

    PictureData picture;
    picture.format = format;
    if (isMetafile(format)) {
        MetafileHeader header;
        auto bytes = metafileBytes(records, blip, afterUids, unpackedBudget, header);
        if (!bytes)
            return bytes.error();
        picture.bytes = bytes.value();
        if (format == PictureFormat::Wmf && cfb::readU32At(picture.bytes, 0) != placeableKey)
            picture.bytes.prepend(placeableHeader(header));
    } else {
        const qsizetype dataOffset = afterUids + 1; // one tag byte
        if (dataOffset > blip.end())
            return damaged(QStringLiteral("a picture record is shorter than its header"));
        const QByteArray stored = records.bytes().mid(dataOffset, blip.end() - dataOffset);
        if (format == PictureFormat::Bmp) {
            auto bmp = bmpFromDib(stored);
            if (!bmp)
                return bmp.error();
            picture.bytes = bmp.value();
        } else {
            picture.bytes = stored;
            // Trust the bytes over the record type where they clearly say otherwise.
            const PictureFormat sniffed = sniffPictureFormat(stored);
            if (sniffed != PictureFormat::None && !isMetafile(sniffed))
                picture.format = sniffed;
        }
    }
    if (picture.bytes.isEmpty())
        return damaged(QStringLiteral("a picture record holds no data"));
    if (picture.bytes.size() > unpackedBudget)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the pictures of the file take more than %1 bytes")
                             .arg(limits::maxUnpackedBytes));
    unpackedBudget -= picture.bytes.size();
    return picture;
}

} // namespace deck::ppt
