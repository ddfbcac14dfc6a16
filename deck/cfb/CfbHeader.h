#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <array>

namespace deck::cfb {

// Sector numbers with a special meaning in the allocation tables.
inline constexpr quint32 maxRegularSector = 0xFFFFFFFA;
inline constexpr quint32 difatSectorMark = 0xFFFFFFFC;
inline constexpr quint32 fatSectorMark = 0xFFFFFFFD;
inline constexpr quint32 endOfChain = 0xFFFFFFFE;
inline constexpr quint32 freeSector = 0xFFFFFFFF;
inline constexpr quint32 noEntry = 0xFFFFFFFF; // directory: no sibling / child

inline constexpr int headerBytes = 512;
inline constexpr int headerDifatEntries = 109;

// The fixed header at the start of a compound file.
struct CfbHeader {
    quint16 minorVersion = 0;
    quint16 majorVersion = 0;
    int sectorShift = 0;     // 9 (512-byte sectors) or 12 (4096-byte sectors)
    int miniSectorShift = 0; // 6 (64-byte mini sectors)
    quint32 directorySectorCount = 0;
    quint32 fatSectorCount = 0;
    quint32 firstDirectorySector = 0;
    quint32 miniStreamCutoff = 0;
    quint32 firstMiniFatSector = 0;
    quint32 miniFatSectorCount = 0;
    quint32 firstDifatSector = 0;
    quint32 difatSectorCount = 0;
    std::array<quint32, headerDifatEntries> difat{};

    qint64 sectorSize() const { return qint64(1) << sectorShift; }
    qint64 miniSectorSize() const { return qint64(1) << miniSectorShift; }
};

// Parses and checks the header from the first 512 bytes of a file.
Result<CfbHeader> parseCfbHeader(const QByteArray& head);

} // namespace deck::cfb
