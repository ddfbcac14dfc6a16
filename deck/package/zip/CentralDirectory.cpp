/*
 * Reads the records of a zip central directory and checks where their entries lie.
 * readCentralDirectory walks the directory's bytes one record at a time; readRecord takes each
 * record's fixed fields, replaces marked fields with ZIP64 values through applyZip64, and decodes
 * the name. Once all records are read and no bytes are left over, placeEntries sorts them by local
 * header offset and gives each a dataLimit, the end of the space its header and data may use,
 * which EntryStream::open checks later.
 */
#include "CentralDirectory.h"

#include "EntryName.h"
#include "ZipFields.h"

#include <algorithm>
#include <numeric>

namespace deck::package::zip {

namespace {

Error damaged(const QString& why) {
    return makeError(ErrorCause::Damaged,
                     QStringLiteral("the zip directory is unreadable: ") + why);
}

// Puts the values that a record marks as too large for its own fields from its ZIP64 extra
// field, which holds them in this order and only those.
bool applyZip64(CentralRecord& record, std::uint16_t disk, QByteArrayView extra) {
    // A field holding the marker means its real value is in the ZIP64 extra field; only marked
    // fields are looked up there.
    const bool needSize = record.size == zip64Marker32;
    const bool needPacked = record.packedSize == zip64Marker32;
    const bool needOffset = record.localOffset == zip64Marker32;
    const bool needDisk = disk == zip64Marker16;
    if (!needSize && !needPacked && !needOffset && !needDisk)
        return true;
    const QByteArrayView field = extraField(extra, zip64ExtraId);
    qsizetype at = 0;
    // The 64-bit values are taken in this fixed order, skipping unmarked ones. Example: with only
    // packedSize marked, it takes the field's first 8 bytes; with size and offset marked, they
    // take bytes 0–7 and 8–15.
    for (auto [needed, value] :
         {std::pair{needSize, &record.size}, std::pair{needPacked, &record.packedSize},
          std::pair{needOffset, &record.localOffset}}) {
        if (!needed)
            continue;
        if (field.size() - at < 8)
            return false;
        *value = field64(field.data() + at);
        at += 8;
    }
    // A marked disk number is only required to be present as 4 bytes; its value is not used.
    return !needDisk || field.size() - at >= 4;
}

Result<CentralRecord> readRecord(PositionedFile& file, std::uint64_t offset,
                                 std::uint64_t available, std::uint64_t index,
                                 std::uint64_t& recordBytes) {
    char fixed[centralRecordBytes];
    if (available < std::uint64_t(centralRecordBytes) ||
        !file.readAt(offset, fixed, centralRecordBytes) || field32(fixed) != centralRecordSignature)
        return damaged(QStringLiteral("entry %1 is missing").arg(index));
    // The name, extra and comment lengths are 16-bit, so recordBytes cannot overflow; the comment
    // is counted to reach the next record but is never read.
    const std::int64_t nameBytes = field16(fixed + 28);
    const std::int64_t extraBytes = field16(fixed + 30);
    const std::int64_t commentBytes = field16(fixed + 32);
    recordBytes = std::uint64_t(centralRecordBytes + nameBytes + extraBytes + commentBytes);
    // A record must end within the directory bytes that are left, so that a lying length cannot
    // reach into other data.
    if (recordBytes > available)
        return damaged(QStringLiteral("entry %1 runs past the directory").arg(index));
    const QByteArray variable = file.readAt(offset + centralRecordBytes, nameBytes + extraBytes);
    if (variable.size() != nameBytes + extraBytes)
        return damaged(QStringLiteral("entry %1 is cut short").arg(index));
    // The name and extra field share one read and are split here.
    const QByteArrayView name = QByteArrayView(variable).first(nameBytes);
    const QByteArrayView extra = QByteArrayView(variable).sliced(nameBytes);

    CentralRecord record;
    record.flags = field16(fixed + 8);
    record.method = field16(fixed + 10);
    record.crc = field32(fixed + 16);
    record.packedSize = field32(fixed + 20);
    record.size = field32(fixed + 24);
    record.localOffset = field32(fixed + 42);
    if (!applyZip64(record, field16(fixed + 34), extra))
        return damaged(QStringLiteral("the ZIP64 values of entry %1 are missing").arg(index));
    record.name = entryName(name, record.flags, extra);
    return record;
}

// Sorted by where their local headers lie, each entry's smallest possible extent (a header
// without name, then the packed data) must end by the next one's header, and the last by the
// directory. Entries sharing data, as some zip bombs are made, are refused here.
Status placeEntries(std::vector<CentralRecord>& records, std::uint64_t directoryOffset) {
    // Sorting indices keeps records in directory order while they are checked in file order.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return records[a].localOffset < records[b].localOffset;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        CentralRecord& record = records[order[i]];
        const std::uint64_t limit =
            i + 1 < order.size() ? records[order[i + 1]].localOffset : directoryOffset;
        // Each entry needs at least a header with no name, then its packed data, before the limit.
        // Example: entries at offsets 0 and 100 leave the first at most 100 - localHeaderBytes
        // packed bytes; two entries at the same offset leave 0 bytes, fewer than a header, and are
        // refused.
        if (record.localOffset > limit || limit - record.localOffset < localHeaderBytes ||
            record.packedSize > limit - record.localOffset - localHeaderBytes)
            return record.localOffset >= directoryOffset
                       ? damaged(QStringLiteral("the entry %1 lies past it").arg(record.name))
                       : damaged(QStringLiteral("the entry %1 overlaps the next").arg(record.name));
        // EntryStream::open checks the real data offset, which includes the local name and extra,
        // against this.
        record.dataLimit = limit;
    }
    return Nothing{};
}

} // namespace

Result<std::vector<CentralRecord>> readCentralDirectory(PositionedFile& file,
                                                        const DirectoryLocation& where) {
    // locateDirectory has already bounded count by the directory's byte size, so this reservation
    // cannot be larger than the directory allows.
    std::vector<CentralRecord> records;
    records.reserve(std::size_t(where.count));
    std::uint64_t offset = where.offset;
    std::uint64_t left = where.size;
    // Records lie back to back, so each one's length gives where the next starts.
    for (std::uint64_t index = 0; index < where.count; ++index) {
        std::uint64_t recordBytes = 0;
        auto record = readRecord(file, offset, left, index, recordBytes);
        if (!record)
            return record.error();
        records.push_back(std::move(*record));
        offset += recordBytes;
        left -= recordBytes;
    }
    // Bytes left after the claimed count mean the count and size disagree.
    if (left != 0)
        return damaged(QStringLiteral("%1 bytes follow its last entry").arg(left));
    if (auto placed = placeEntries(records, where.offset); !placed)
        return placed.error();
    return records;
}

} // namespace deck::package::zip
