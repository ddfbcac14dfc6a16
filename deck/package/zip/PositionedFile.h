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

    bool open();
    // The size when the file was opened.
    std::int64_t size() const { return size_; }

    // Exactly length bytes from offset into out, or false.
    bool readAt(std::uint64_t offset, char* out, std::int64_t length);
    // Exactly length bytes from offset, or an empty array.
    QByteArray readAt(std::uint64_t offset, std::int64_t length);

private:
    bool holds(std::uint64_t offset, std::int64_t length) const;

    QFile file_;
    std::int64_t size_ = 0;
};

} // namespace deck::package::zip
