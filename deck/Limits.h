#pragma once

#include <cstdint>

// Bounds the engine enforces on outside input. Passing one is an error with the cause
// LimitExceeded, never a crash or a runaway allocation.
namespace deck::limits {

inline constexpr std::int64_t maxFileBytes = 2LL * 1024 * 1024 * 1024; // presentation file
inline constexpr std::int64_t maxUnpackedBytes = 1024LL * 1024 * 1024; // all entries read
inline constexpr std::int64_t maxEntryBytes = 512LL * 1024 * 1024;     // one entry / stream
inline constexpr std::int64_t maxXmlBytes = 64LL * 1024 * 1024;        // one XML part
inline constexpr std::int64_t maxCompressionRatio = 1000;              // unpacked : packed
inline constexpr int maxEntries = 100000;                              // zip entries
inline constexpr std::int64_t maxImagePixels = 200LL * 1000 * 1000;    // decoded picture
// Pictures that are held at their own size before they are reduced to the size they are shown
// at (interlaced PNG, and the kinds not read row by row: BMP, TIFF): a picture of this size and a
// drawn copy of the largest size fit in 1 GB together.
inline constexpr std::int64_t maxWholeDecodedPixels = 100LL * 1000 * 1000;
inline constexpr std::int64_t maxOutputPixels = 100LL * 1000 * 1000; // drawn copy
inline constexpr int maxNestingDepth = 64;                           // groups, records
inline constexpr int maxSlides = 32767;
inline constexpr int maxShapesPerSlide = 32767;
inline constexpr std::int64_t maxChainLength = 16LL * 1024 * 1024; // sectors in a chain
inline constexpr std::int64_t maxMetafileRecords = 1000000;

} // namespace deck::limits
