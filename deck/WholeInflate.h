#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace deck {

// How DEFLATE data is wrapped: in a zlib stream (header and Adler-32 checksum) or bare.
enum class DeflateWrapping { Zlib, Raw };

// Inflates `packed` in one step into `out`, whose size is the most that may come out (the size
// the container declares). Gives the number of bytes that came out when the stream is whole,
// ends within `out` and, zlib-wrapped, its checksum fits; nothing otherwise: broken data, data
// cut short and data longer than `out` are left to a step-by-step reader, which tells them
// apart and keeps what it can. One step is several times as fast as zlib's steps.
std::optional<std::size_t> inflateWhole(std::span<const char> packed, std::span<char> out,
                                        DeflateWrapping wrapping);

} // namespace deck
