#pragma once

#include "DirectoryLocation.h"
#include "PositionedFile.h"
#include "deck/Result.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace deck::package::zip {

// One record of the central directory, with its ZIP64 values in place.
struct CentralRecord {
    QString name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t localOffset = 0;
    // The entry's local header and data end by here: at the next entry's local header, or at
    // the central directory.
    std::uint64_t dataLimit = 0;
};

// The records of the directory, in their order. Refused as Damaged: a record that does not fit
// in the directory or lacks its signature, bytes left over after the last record, ZIP64 values
// that are marked but missing, and entries whose local headers lie outside the space before
// the directory or so close together that their packed data would overlap.
Result<std::vector<CentralRecord>> readCentralDirectory(PositionedFile& file,
                                                        const DirectoryLocation& where);

} // namespace deck::package::zip
