/*
 * Reads and checks the fixed compound file header. After the size and signature tests, a
 * little-endian reader walks the fields in their on-disk order, and only then are the values that
 * later reading depends on checked. A wrong signature is reported as NotAPresentation and every
 * other problem as Damaged.
 */
#include "CfbHeader.h"

#include "LittleEndian.h"

namespace deck::cfb {

namespace {

const QByteArray signature = QByteArray::fromHex("d0cf11e0a1b11ae1");

Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, QStringLiteral("compound file header: ") + what);
}

} // namespace

Result<CfbHeader> parseCfbHeader(const QByteArray& head) {
    if (head.size() < headerBytes)
        return damaged(QStringLiteral("the file is shorter than its 512-byte header"));
    if (!head.startsWith(signature))
        return makeError(ErrorCause::NotAPresentation,
                         QStringLiteral("the file is not a compound file (wrong signature)"));

    CfbHeader header;
    // The window starts at byte 24, after the 8-byte signature and the 16-byte class id. The
    // fields read below end exactly at byte 512, with the 109 DIFAT entries taking the last 436
    // bytes.
    LittleEndianReader reader(head, 24, headerBytes);
    header.minorVersion = reader.u16();
    header.majorVersion = reader.u16();
    const quint16 byteOrder = reader.u16();
    header.sectorShift = reader.u16();
    header.miniSectorShift = reader.u16();
    reader.skip(6); // reserved
    header.directorySectorCount = reader.u32();
    header.fatSectorCount = reader.u32();
    header.firstDirectorySector = reader.u32();
    reader.skip(4); // transaction signature
    header.miniStreamCutoff = reader.u32();
    header.firstMiniFatSector = reader.u32();
    header.miniFatSectorCount = reader.u32();
    header.firstDifatSector = reader.u32();
    header.difatSectorCount = reader.u32();
    for (quint32& entry : header.difat)
        entry = reader.u32();
    if (!reader.ok())
        return damaged(QStringLiteral("truncated"));

    // The checks come after all reads, so one ok() test covers truncation of every field. Later
    // code relies on a sector shift of 9 or 12 (512- or 4096-byte sectors), a mini shift of 6 and
    // a cutoff of 4096.
    if (byteOrder != 0xFFFE)
        return damaged(QStringLiteral("unknown byte order mark 0x%1").arg(byteOrder, 4, 16));
    if (header.majorVersion != 3 && header.majorVersion != 4)
        return damaged(QStringLiteral("unknown version %1").arg(header.majorVersion));
    if (header.sectorShift != 9 && header.sectorShift != 12)
        return damaged(
            QStringLiteral("sector shift %1 is neither 9 nor 12").arg(header.sectorShift));
    if (header.miniSectorShift != 6)
        return damaged(QStringLiteral("mini sector shift %1 is not 6").arg(header.miniSectorShift));
    if (header.miniStreamCutoff != 4096)
        return damaged(
            QStringLiteral("mini stream cutoff %1 is not 4096").arg(header.miniStreamCutoff));
    return header;
}

} // namespace deck::cfb
