#pragma once

#include "PositionedFile.h"
#include "deck/Result.h"

#include <cstdint>

namespace deck::package::zip {

// Where the central directory lies, as the end record (or the ZIP64 end record it points to)
// says, checked against the file: the directory ends before the end records, and its byte
// count can hold the records it claims.
struct DirectoryLocation {
    std::uint64_t offset = 0; // of the first central directory record
    std::uint64_t size = 0;   // bytes of all records
    std::uint64_t count = 0;  // records
};

// Finds the end record among the file's last 64 KiB and 22 bytes. A file without one is not a
// zip (NotAPresentation), unless it starts as a zip does: then it was cut short (Damaged).
Result<DirectoryLocation> locateDirectory(PositionedFile& file);

} // namespace deck::package::zip
