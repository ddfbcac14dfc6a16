#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace deck::metafile {

// A window onto bytes of a picture. Every read is checked against the window: a read that
// would leave it gives zero, so callers check `has` first wherever a missing field matters.
// The window never owns the bytes; the QByteArray it was made from must outlive it.
template <bool BigEndian> class ByteWindow {
public:
    ByteWindow() = default;
    ByteWindow(const char* data, qsizetype size) : data_(data), size_(size < 0 ? 0 : size) {}
    explicit ByteWindow(const QByteArray& bytes) : data_(bytes.constData()), size_(bytes.size()) {}

    qsizetype size() const { return size_; }
    const char* data() const { return data_; }
    bool isEmpty() const { return size_ == 0; }

    // True when `length` bytes starting at `offset` lie inside the window.
    bool has(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
    }

    // The part of this window from `offset`, `length` bytes long; empty when it does not fit.
    ByteWindow sub(qint64 offset, qint64 length) const {
        if (!has(offset, length))
            return {};
        return ByteWindow(data_ + offset, qsizetype(length));
    }
    // The rest of the window from `offset`; empty when offset is outside.
    ByteWindow from(qint64 offset) const {
        if (!has(offset, 0))
            return {};
        return ByteWindow(data_ + offset, qsizetype(size_ - offset));
    }

    quint8 u8(qint64 offset) const { return has(offset, 1) ? quint8(data_[offset]) : 0; }
    quint16 u16(qint64 offset) const {
        if (!has(offset, 2))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(data_ + offset);
        return BigEndian ? quint16(p[0] << 8 | p[1]) : quint16(p[0] | p[1] << 8);
    }
    qint16 i16(qint64 offset) const { return qint16(u16(offset)); }
    quint32 u32(qint64 offset) const {
        if (!has(offset, 4))
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(data_ + offset);
        if (BigEndian)
            return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    qint32 i32(qint64 offset) const { return qint32(u32(offset)); }
    float f32(qint64 offset) const {
        const quint32 bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    QByteArray bytes(qint64 offset, qint64 length) const {
        if (!has(offset, length))
            return {};
        return QByteArray(data_ + offset, qsizetype(length));
    }

private:
    const char* data_ = nullptr;
    qsizetype size_ = 0;
};

using LeBytes = ByteWindow<false>;
using BeBytes = ByteWindow<true>;

} // namespace deck::metafile
