#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace deck::ppt {

// Record types of the PowerPoint document stream and of the drawings inside it.
namespace rt {
inline constexpr quint16 document = 0x03E8;
inline constexpr quint16 slide = 0x03EE;
inline constexpr quint16 slidePersistAtom = 0x03F3;
inline constexpr quint16 drawingGroup = 0x040B; // PPDrawingGroup
inline constexpr quint16 drawing = 0x040C;      // PPDrawing
inline constexpr quint16 externalObjectRefAtom = 0x0BC1;
inline constexpr quint16 placeholderAtom = 0x0BC3;
inline constexpr quint16 slideListWithText = 0x0FF0;
inline constexpr quint16 userEditAtom = 0x0FF5;
inline constexpr quint16 currentUserAtom = 0x0FF6;
inline constexpr quint16 persistDirectoryAtom = 0x1772;
inline constexpr quint16 cryptSession10Container = 0x2F14;

inline constexpr quint16 dggContainer = 0xF000;
inline constexpr quint16 bstoreContainer = 0xF001;
inline constexpr quint16 dgContainer = 0xF002;
inline constexpr quint16 spgrContainer = 0xF003;
inline constexpr quint16 spContainer = 0xF004;
inline constexpr quint16 fbse = 0xF007;
inline constexpr quint16 fspgr = 0xF009;
inline constexpr quint16 fsp = 0xF00A;
inline constexpr quint16 fopt = 0xF00B;
inline constexpr quint16 clientTextbox = 0xF00D;
inline constexpr quint16 childAnchor = 0xF00F;
inline constexpr quint16 clientAnchor = 0xF010;
inline constexpr quint16 clientData = 0xF011;
inline constexpr quint16 blipFirst = 0xF018;
inline constexpr quint16 blipEmf = 0xF01A;
inline constexpr quint16 blipWmf = 0xF01B;
inline constexpr quint16 blipPict = 0xF01C;
inline constexpr quint16 blipJpeg = 0xF01D;
inline constexpr quint16 blipPng = 0xF01E;
inline constexpr quint16 blipDib = 0xF01F;
inline constexpr quint16 blipTiff = 0xF029;
inline constexpr quint16 blipJpegCmyk = 0xF02A;
inline constexpr quint16 blipLast = 0xF117;
inline constexpr quint16 secondaryFopt = 0xF121;
inline constexpr quint16 tertiaryFopt = 0xF122;
} // namespace rt

inline constexpr int recordHeaderBytes = 8;

// A record found in a byte array: its 8-byte header and where its body lies.
struct Record {
    quint8 version = 0;   // 0xF marks a container
    quint16 instance = 0; // meaning depends on the type
    quint16 type = 0;
    quint32 length = 0; // bytes of the body
    qsizetype offset = 0;

    qsizetype bodyOffset() const { return offset + recordHeaderBytes; }
    qsizetype end() const { return bodyOffset() + qsizetype(length); }
    bool isContainer() const { return version == 0xF; }
};

// Reads records out of one stream, checking that every record stays inside its parent.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : bytes_(bytes) {}

    const QByteArray& bytes() const { return bytes_; }

    // The record whose header starts at offset; its body must end at or before limit.
    Result<Record> recordAt(qsizetype offset, qsizetype limit) const;
    // The record at offset, bounded by the end of the stream.
    Result<Record> recordAt(qsizetype offset) const { return recordAt(offset, bytes_.size()); }

    // The records inside a container, in order. depth is the container's nesting level;
    // passing the engine's nesting bound is refused.
    Result<std::vector<Record>> children(const Record& parent, int depth) const;

    // The first child of the given type (and instance, when given), if any.
    static std::optional<Record> find(const std::vector<Record>& records, quint16 type,
                                      std::optional<quint16> instance = std::nullopt);

private:
    const QByteArray& bytes_;
};

QString recordName(quint16 type);

} // namespace deck::ppt
