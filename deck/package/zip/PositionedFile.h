#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace deck::package::zip {

// A file read at given offsets, never whole. Reads that would pass the end of the file fail
// rather than come back short.
class PositionedFile {
public:
    explicit PositionedFile(const QString& path) : file_(path) {}

    bool open() { return file_.open(QIODevice::ReadOnly); }
    std::int64_t size() const { return file_.size(); }

    // Exactly length bytes from offset into out, or false.
    bool readAt(std::uint64_t offset, char* out, std::int64_t length);
    // Exactly length bytes from offset, or an empty array.
    QByteArray readAt(std::uint64_t offset, std::int64_t length);

private:
    QFile file_;
};

} // namespace deck::package::zip
