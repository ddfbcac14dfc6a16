#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <cstdint>

// The fixed layout of the zip records this reader meets, and the little-endian fields in them.
namespace deck::package::zip {

inline std::uint16_t field16(const char* at) {
    return qFromLittleEndian<std::uint16_t>(at);
}
inline std::uint32_t field32(const char* at) {
    return qFromLittleEndian<std::uint32_t>(at);
}
inline std::uint64_t field64(const char* at) {
    return qFromLittleEndian<std::uint64_t>(at);
}

inline constexpr std::uint32_t localHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t centralRecordSignature = 0x02014b50;
inline constexpr std::uint32_t endRecordSignature = 0x06054b50;
inline constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t zip64EndRecordSignature = 0x06064b50;

inline constexpr std::int64_t localHeaderBytes = 30;
inline constexpr std::int64_t centralRecordBytes = 46;
inline constexpr std::int64_t endRecordBytes = 22;
inline constexpr std::int64_t zip64LocatorBytes = 20;
inline constexpr std::int64_t zip64EndRecordBytes = 56;
inline constexpr std::int64_t maxCommentBytes = 0xFFFF;

// A 32-bit field holding this, or a 16-bit one holding 0xFFFF, says the value is in the ZIP64
// records.
inline constexpr std::uint32_t zip64Marker32 = 0xFFFFFFFF;
inline constexpr std::uint16_t zip64Marker16 = 0xFFFF;

// General purpose flags.
inline constexpr std::uint16_t flagEncrypted = 0x0001;
inline constexpr std::uint16_t flagDataDescriptor = 0x0008;
inline constexpr std::uint16_t flagStrongEncryption = 0x0040;
inline constexpr std::uint16_t flagUtf8Name = 0x0800;

inline constexpr std::uint16_t methodStored = 0;
inline constexpr std::uint16_t methodDeflated = 8;
inline constexpr std::uint16_t methodAesEncrypted = 99;

inline constexpr std::uint16_t zip64ExtraId = 0x0001;
inline constexpr std::uint16_t unicodePathExtraId = 0x7075;

// The data of the first extra field with this id; empty (and null) when there is none. A field
// whose length passes the end of the block ends the search.
inline QByteArrayView extraField(QByteArrayView extra, std::uint16_t id) {
    qsizetype at = 0;
    while (extra.size() - at >= 4) {
        const std::uint16_t fieldId = field16(extra.data() + at);
        const qsizetype length = field16(extra.data() + at + 2);
        if (length > extra.size() - at - 4)
            break;
        if (fieldId == id)
            return extra.sliced(at + 4, length);
        at += 4 + length;
    }
    return {};
}

} // namespace deck::package::zip
