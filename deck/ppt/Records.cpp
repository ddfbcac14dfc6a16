/*
 * Reads the 8-byte headers of records in one byte array and checks that each record stays inside
 * its stream and its parent. recordAt decodes a single header, children walks a container's body
 * with recordAt, and find picks a record out of such a list.
 */
#include "Records.h"

#include "deck/Limits.h"
#include "deck/cfb/LittleEndian.h"

namespace deck::ppt {

// Example: type 0x03E8 gives "record 0x03e8", four lowercase hex digits with zero padding.
QString recordName(quint16 type) {
    return QStringLiteral("record 0x%1").arg(type, 4, 16, QLatin1Char('0'));
}

Result<Record> RecordReader::recordAt(qsizetype offset, qsizetype limit) const {
    // The limit is clamped to the stream, so a caller may pass a bound larger than the bytes.
    if (limit > bytes_.size())
        limit = bytes_.size();
    // At least the 8 header bytes must lie between offset and limit.
    if (offset < 0 || offset > limit || limit - offset < recordHeaderBytes)
        return makeError(
            ErrorCause::Damaged,
            QStringLiteral("a record header at offset %1 does not fit in its parent").arg(offset));
    cfb::LittleEndianReader reader(bytes_, offset, limit);
    Record record;
    const quint16 versionAndInstance = reader.u16();
    // The low 4 bits are the version, and the upper 12 bits are the instance.
    record.version = versionAndInstance & 0x000F;
    record.instance = versionAndInstance >> 4;
    record.type = reader.u16();
    record.length = reader.u32();
    record.offset = offset;
    // The comparison is done in 64 bits, so a claimed length near 2^32 cannot wrap around.
    if (qint64(record.length) > qint64(limit - record.bodyOffset()))
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("%1 at offset %2 claims %3 bytes, more than its parent "
                                        "holds")
                             .arg(recordName(record.type))
                             .arg(offset)
                             .arg(record.length));
    return record;
}

Result<std::vector<Record>> RecordReader::children(const Record& parent, int depth) const {
    // Refuses at or past the bound before reading anything.
    if (depth >= limits::maxNestingDepth)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("records are nested deeper than %1 levels")
                             .arg(limits::maxNestingDepth));
    std::vector<Record> records;
    qsizetype position = parent.bodyOffset();
    const qsizetype end = parent.end();
    // The children must tile the body exactly, and one that overruns it fails the whole list. An
    // empty body gives an empty list, and each step advances at least 8 bytes, so the loop ends.
    while (position < end) {
        auto record = recordAt(position, end);
        if (!record)
            return record.error();
        records.push_back(record.value());
        position = record->end();
    }
    return records;
}

std::optional<Record> RecordReader::find(const std::vector<Record>& records, quint16 type,
                                         std::optional<quint16> instance) {
    // The first match in order wins, and with no instance given, any instance matches.
    for (const Record& record : records) {
        if (record.type == type && (!instance || record.instance == *instance))
            return record;
    }
    return std::nullopt;
}

} // namespace deck::ppt
