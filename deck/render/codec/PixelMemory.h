#pragma once

#include <cstddef>

namespace deck::pixelmemory {

// Zeroed memory for decoded pictures and the data they are decoded from. Blocks of a megabyte
// and more are mapped on their own, 2 MiB aligned, and offered to the system for huge pages:
// a picture of some megabytes is then filled in a few faults instead of one per 4 KiB page,
// and its pages go back to the system as soon as it is released.
//
// Returns nullptr when the memory cannot be had. The block is 16-byte aligned.
void* allocate(std::size_t bytes);

// Gives back a block from allocate; nullptr is allowed.
void release(void* block);

// The size from which blocks are mapped on their own.
inline constexpr std::size_t mappedFrom = std::size_t(1) << 20;

} // namespace deck::pixelmemory
