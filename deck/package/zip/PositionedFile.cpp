#include "PositionedFile.h"

namespace deck::package::zip {

bool PositionedFile::readAt(std::uint64_t offset, char* out, std::int64_t length) {
    const std::int64_t fileSize = size();
    if (length < 0 || offset > std::uint64_t(fileSize) ||
        std::uint64_t(length) > std::uint64_t(fileSize) - offset)
        return false;
    if (length == 0)
        return true;
    if (file_.pos() != qint64(offset) && !file_.seek(qint64(offset)))
        return false;
    return file_.read(out, length) == length;
}

QByteArray PositionedFile::readAt(std::uint64_t offset, std::int64_t length) {
    if (length < 0 || offset > std::uint64_t(size()) ||
        std::uint64_t(length) > std::uint64_t(size()) - offset)
        return {};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readAt(offset, bytes.data(), length))
        return {};
    return bytes;
}

} // namespace deck::package::zip
