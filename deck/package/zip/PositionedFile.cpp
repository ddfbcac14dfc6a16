/*
 * Opens a file read-only and notes its size once, then serves exact reads at absolute offsets,
 * checking each range against that size before any seek or allocation.
 */
#include "PositionedFile.h"

namespace deck::package::zip {

bool PositionedFile::open() {
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    size_ = file_.size();
    return true;
}

bool PositionedFile::holds(std::uint64_t offset, std::int64_t length) const {
    // Compares length with the room left after offset, so offset plus length is never computed and
    // cannot wrap; e.g. size 100, offset 90: length 10 fits, length 11 does not.
    return length >= 0 && offset <= std::uint64_t(size_) &&
           std::uint64_t(length) <= std::uint64_t(size_) - offset;
}

bool PositionedFile::readAt(std::uint64_t offset, char* out, std::int64_t length) {
    if (!holds(offset, length))
        return false;
    if (length == 0)
        return true;
    // Seeks only when the file is not already at offset, so reads that follow each other skip the
    // seek.
    if (file_.pos() != qint64(offset) && !file_.seek(qint64(offset)))
        return false;
    return file_.read(out, length) == length;
}

QByteArray PositionedFile::readAt(std::uint64_t offset, std::int64_t length) {
    if (!holds(offset, length)) // before anything is allocated for a length from the file
        return {};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readAt(offset, bytes.data(), length))
        return {};
    return bytes;
}

} // namespace deck::package::zip
