/*
 * Finds the central directory of a zip file from the records at its end. locateDirectory reads at
 * most the file's last 64 KiB and 22 bytes, finds the end record in them with findEndRecord, and
 * takes its values through endValues. When a ZIP64 locator sits right before the end record, the
 * ZIP64 end record it points to supplies the values instead, and the directory must end before
 * that record. Packages spread over several disks are refused, and the directory's offset, size
 * and count are checked against each other before they are returned.
 */
#include "DirectoryLocation.h"

#include "ZipFields.h"

#include <cstring>

namespace deck::package::zip {

namespace {

// The values of an end record, or of a ZIP64 end record.
struct EndValues {
    // Disk numbers and counts are 16-bit in the end record and wider in the ZIP64 one; both are
    // widened to 64 bits here so that the checks below are shared.
    std::uint64_t disk = 0;
    std::uint64_t directoryDisk = 0;
    std::uint64_t countOnDisk = 0;
    std::uint64_t count = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

EndValues endValues(const char* record) {
    return {field16(record + 4),  field16(record + 6),  field16(record + 8),
            field16(record + 10), field32(record + 12), field32(record + 16)};
}

EndValues zip64EndValues(const char* record) {
    return {field32(record + 16), field32(record + 20), field64(record + 24),
            field64(record + 32), field64(record + 40), field64(record + 48)};
}

// Where in tail the end record starts, or -1. Searched from the end; a record whose comment
// reaches exactly to the end of the file is taken before one followed by other bytes.
qsizetype findEndRecord(const QByteArray& tail) {
    // The exact pass runs over the whole tail first, so a signature inside a comment loses to the
    // real record when the real one ends the file. Only when none ends it exactly is trailing data
    // after the comment allowed.
    for (const bool exact : {true, false}) {
        for (qsizetype at = tail.size() - endRecordBytes; at >= 0; --at) {
            const char* record = tail.constData() + at;
            if (field32(record) != endRecordSignature)
                continue;
            // Where the record and its comment would end inside the tail; a comment length that
            // reaches past the tail rules the candidate out in both passes.
            const qsizetype end = at + endRecordBytes + field16(record + 20);
            if (exact ? end == tail.size() : end <= tail.size())
                return at;
        }
    }
    return -1;
}

bool startsLikeZip(PositionedFile& file) {
    const QByteArray head = file.readAt(0, 4);
    // An empty zip starts with its end record, so that signature counts as well as a local
    // header's.
    return head.size() == 4 && (field32(head.constData()) == localHeaderSignature ||
                                field32(head.constData()) == endRecordSignature);
}

Error damaged(const QString& why) {
    return makeError(ErrorCause::Damaged,
                     QStringLiteral("the zip directory is unreadable: ") + why);
}

} // namespace

Result<DirectoryLocation> locateDirectory(PositionedFile& file) {
    const std::int64_t fileSize = file.size();
    // Files shorter than a full tail are read whole.
    const std::int64_t tailBytes = std::min(fileSize, endRecordBytes + maxCommentBytes);
    const QByteArray tail = file.readAt(std::uint64_t(fileSize - tailBytes), tailBytes);
    if (tail.size() != tailBytes)
        return makeError(ErrorCause::FileUnreadable, QStringLiteral("the file cannot be read"));
    const qsizetype found = findEndRecord(tail);
    if (found < 0) {
        if (startsLikeZip(file))
            return makeError(ErrorCause::Damaged,
                             QStringLiteral("the zip package is truncated: its directory is "
                                            "missing"));
        return makeError(ErrorCause::NotAPresentation,
                         QStringLiteral("the file is not a zip package"));
    }
    const std::uint64_t endOffset = std::uint64_t(fileSize - tailBytes + found);
    EndValues values = endValues(tail.constData() + found);
    // The directory has to end before this: the end record, or the ZIP64 end record.
    std::uint64_t directoryLimit = endOffset;

    // The locator, when present, sits directly before the end record; a file too short to hold it
    // has none.
    const QByteArray locator = endOffset >= std::uint64_t(zip64LocatorBytes)
                                   ? file.readAt(endOffset - zip64LocatorBytes, zip64LocatorBytes)
                                   : QByteArray();
    if (!locator.isEmpty() && field32(locator.constData()) == zip64LocatorSignature) {
        const std::uint64_t zip64Offset = field64(locator.constData() + 8);
        // The locator's directory disk must be 0 and its disk total at most 1.
        if (field32(locator.constData() + 4) != 0 || field32(locator.constData() + 16) > 1)
            return makeError(ErrorCause::UnsupportedFormat,
                             QStringLiteral("the zip package spans several disks"));
        const std::uint64_t locatorOffset = endOffset - zip64LocatorBytes;
        // The ZIP64 end record has to fit whole before its locator; the subtraction is done only
        // after the offset is known not to pass the locator, so it cannot wrap.
        if (zip64Offset > locatorOffset || locatorOffset - zip64Offset < zip64EndRecordBytes)
            return damaged(QStringLiteral("its ZIP64 end record lies past its locator"));
        const QByteArray record = file.readAt(zip64Offset, zip64EndRecordBytes);
        if (record.isEmpty() || field32(record.constData()) != zip64EndRecordSignature)
            return damaged(QStringLiteral("its ZIP64 end record is missing"));
        // Its values stand, also where the end record holds others than the marks: some
        // writers put the low bits of a count there.
        values = zip64EndValues(record.constData());
        directoryLimit = zip64Offset;
    }
    if (values.disk != 0 || values.directoryDisk != 0 || values.countOnDisk != values.count)
        return makeError(ErrorCause::UnsupportedFormat,
                         QStringLiteral("the zip package spans several disks"));
    // Written as a subtraction so that an offset plus size past 2^64 cannot wrap to a small value.
    if (values.offset > directoryLimit || values.size > directoryLimit - values.offset)
        return damaged(QStringLiteral("it lies past its end record"));
    // Every record takes at least centralRecordBytes, so a size of 10 times that can hold at most
    // 10 records; this check also bounds the vector reserved for them.
    if (values.count > values.size / centralRecordBytes)
        return damaged(
            QStringLiteral("%1 bytes cannot hold %2 entries").arg(values.size).arg(values.count));
    return DirectoryLocation{values.offset, values.size, values.count};
}

} // namespace deck::package::zip
