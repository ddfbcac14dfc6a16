/*
 * Names picture formats, tells whether a shape shows a picture, and recognises a picture's format
 * from its leading bytes. sniffPictureFormat tries signatures in a fixed order: raster kinds
 * first, then metafiles, SVG and finally QuickDraw pictures. It returns the first match. Its byte
 * readers give 0 when the bytes run short, so short input matches nothing that needs those bytes.
 */
#include "Model.h"

namespace deck {

QString formatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Jpeg:
        return QStringLiteral("jpeg");
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Tiff:
        return QStringLiteral("tiff");
    case PictureFormat::Emf:
        return QStringLiteral("emf");
    case PictureFormat::Wmf:
        return QStringLiteral("wmf");
    case PictureFormat::Pict:
        return QStringLiteral("pict");
    case PictureFormat::Svg:
        return QStringLiteral("svg");
    case PictureFormat::None:
        break;
    }
    // None, or any value outside the listed ones, prints as "-".
    return QStringLiteral("-");
}

QString fileExtension(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return QStringLiteral("jpg");
    case PictureFormat::Tiff:
        return QStringLiteral("tif");
    case PictureFormat::None:
        return QStringLiteral("bin");
    // Every other format uses its name, so Png gives "png" and Emf gives "emf".
    default:
        return formatName(format);
    }
}

bool showsPicture(const Shape& shape) {
    return !shape.isGroup &&
           (shape.picture || shape.pictureLinked || !shape.pictureProblem.isEmpty());
}

} // namespace deck

namespace deck {

namespace {

quint32 littleEndian32(const QByteArray& bytes, qsizetype offset) {
    // Reading past the end gives 0 instead of failing. None of the values compared against is 0,
    // so a short buffer never matches.
    if (offset + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 bigEndian16(const QByteArray& bytes, qsizetype offset) {
    if (offset + 2 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    return quint16(p[0] << 8 | p[1]);
}

// A QuickDraw picture: size word, frame, then the version opcode (v1: 0x1101, v2: 0x0011 0x02FF).
bool looksLikePict(const QByteArray& bytes, qsizetype start) {
    // Version 2 needs both words to match, while version 1 needs only the one at offset 10.
    // Offsets count from start.
    return (bigEndian16(bytes, start + 10) == 0x0011 && bigEndian16(bytes, start + 12) == 0x02FF) ||
           bigEndian16(bytes, start + 10) == 0x1101;
}

bool looksLikeSvg(const QByteArray& bytes) {
    const QByteArray head = bytes.left(sniffedPrefixBytes).trimmed();
    if (head.startsWith("<svg"))
        return true;
    // An XML declaration or a UTF-8 byte-order mark may come before the root, as long as "<svg"
    // appears somewhere within the sniffed prefix.
    return (head.startsWith("<?xml") || head.startsWith("\xEF\xBB\xBF<")) && head.contains("<svg");
}

} // namespace

PictureFormat sniffPictureFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureFormat::Gif;
    // The test is only two bytes, so any data that starts with "BM" is taken as a bitmap.
    if (bytes.startsWith("BM"))
        return PictureFormat::Bmp;
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return PictureFormat::Tiff;
    // The record type at offset 0 must be 1, and the signature must sit at offset 40.
    if (littleEndian32(bytes, 0) == 1 && littleEndian32(bytes, 40) == 0x464D4520) // " EMF"
        return PictureFormat::Emf;
    if (littleEndian32(bytes, 0) == 0x9AC6CDD7) // placeable metafile header
        return PictureFormat::Wmf;
    {
        // A plain metafile header: file type 1 or 2 in the low word, a header size of 9 words in
        // the high word, and version 0x0300 or 0x0100 at offset 4.
        const quint32 typeAndHeader = littleEndian32(bytes, 0);
        const quint16 type = typeAndHeader & 0xFFFF;
        const quint16 headerWords = typeAndHeader >> 16;
        const quint16 version = littleEndian32(bytes, 4) & 0xFFFF;
        if ((type == 1 || type == 2) && headerWords == 9 &&
            (version == 0x0300 || version == 0x0100))
            return PictureFormat::Wmf;
    }
    if (looksLikeSvg(bytes))
        return PictureFormat::Svg;
    // Tried first with 512 leading bytes skipped, then at the very start. PICT is tested last
    // because its test is only two words at fixed offsets.
    if (looksLikePict(bytes, 512) || looksLikePict(bytes, 0))
        return PictureFormat::Pict;
    return PictureFormat::None;
}

} // namespace deck
