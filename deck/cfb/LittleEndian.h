#pragma once

#include <QByteArray>
#include <cstdint>

namespace deck::cfb {

// Reads little-endian fields from a window [begin, end) of a byte array. A read that would
// pass the end gives 0 and marks the reader as failed, so a caller can parse a run of fields
// and check once whether all of them were there.
class LittleEndianReader {
public:
    LittleEndianReader(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : bytes_(bytes), position_(begin), end_(end < bytes.size() ? end : bytes.size()) {
        if (begin < 0 || begin > end_) {
            failed_ = true;
            position_ = end_;
        }
    }
    explicit LittleEndianReader(const QByteArray& bytes)
        : LittleEndianReader(bytes, 0, bytes.size()) {}

    quint8 u8() { return quint8(take(1)); }
    quint16 u16() { return quint16(take(2)); }
    quint32 u32() { return quint32(take(4)); }
    quint64 u64() { return take(8); }
    qint16 i16() { return qint16(u16()); }
    qint32 i32() { return qint32(u32()); }

    void skip(qsizetype count) {
        if (count < 0 || count > end_ - position_) {
            failed_ = true;
            position_ = end_;
            return;
        }
        position_ += count;
    }

    qsizetype position() const { return position_; }
    qsizetype remaining() const { return end_ - position_; }
    bool ok() const { return !failed_; }

private:
    quint64 take(int count) {
        if (failed_ || count > end_ - position_) {
            failed_ = true;
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + position_);
        quint64 value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | p[i];
        position_ += count;
        return value;
    }

    const QByteArray& bytes_;
    qsizetype position_;
    qsizetype end_;
    bool failed_ = false;
};

// One little-endian field at a fixed offset; 0 when it does not fit.
inline quint32 readU32At(const QByteArray& bytes, qsizetype offset) {
    LittleEndianReader reader(bytes, offset, bytes.size());
    return offset < 0 ? 0 : reader.u32();
}

inline quint16 readU16At(const QByteArray& bytes, qsizetype offset) {
    LittleEndianReader reader(bytes, offset, bytes.size());
    return offset < 0 ? 0 : reader.u16();
}

} // namespace deck::cfb
