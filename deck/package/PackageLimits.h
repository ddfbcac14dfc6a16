#pragma once

#include "deck/Limits.h"

#include <cstdint>

namespace deck::package {

// The bounds a package is read within. The defaults are the engine's; tests pass smaller ones.
struct PackageLimits {
    std::int64_t maxFileBytes = limits::maxFileBytes;
    int maxEntries = limits::maxEntries;
    std::int64_t maxEntryBytes = limits::maxEntryBytes;
    std::int64_t maxUnpackedBytes = limits::maxUnpackedBytes;
    std::int64_t maxXmlBytes = limits::maxXmlBytes;
    std::int64_t maxCompressionRatio = limits::maxCompressionRatio;
    // Entries that unpack to less than this are not judged by their compression ratio: a blank
    // picture or a repetitive XML part may compress very well and still be harmless.
    std::int64_t ratioCheckFromBytes = 8LL * 1024 * 1024;
};

} // namespace deck::package
