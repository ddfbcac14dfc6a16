#include "PixelMemory.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

// Large blocks are mapped on their own on Linux. Under AddressSanitizer every block comes from
// the heap instead, where reads and writes past its end are caught.
#if defined(__SANITIZE_ADDRESS__)
#define SLIDELIFTER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIDELIFTER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__linux__) && !defined(SLIDELIFTER_ADDRESS_SANITIZER)
#define SLIDELIFTER_MAPPED_PIXELS 1
#endif

#if defined(SLIDELIFTER_MAPPED_PIXELS)
#include <sys/mman.h>
#endif

namespace deck::pixelmemory {

namespace {

// Each block starts with this record; the caller's memory follows it.
struct alignas(16) BlockHeader {
    std::size_t mappedBytes; // the length of the block's own mapping; 0 for a heap block
};
constexpr std::size_t headerBytes = sizeof(BlockHeader);
static_assert(headerBytes == 16);

constexpr std::size_t hugePage = std::size_t(2) << 20;

void* onHeap(std::size_t bytes) {
    auto* header = static_cast<BlockHeader*>(std::calloc(1, headerBytes + bytes));
    if (!header)
        return nullptr;
    header->mappedBytes = 0;
    return header + 1;
}

#if defined(SLIDELIFTER_MAPPED_PIXELS)
void* mapped(std::size_t bytes) {
    // Whole huge pages, so that the last one is filled in one fault too; pages never touched
    // cost nothing.
    const std::size_t length = (headerBytes + bytes + hugePage - 1) / hugePage * hugePage;
    // One huge page more than needed, to cut an aligned start out of.
    void* raw = ::mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (rawStart + hugePage - 1) / hugePage * hugePage;
    if (start > rawStart)
        ::munmap(raw, start - rawStart);
    const std::size_t tail = rawStart + hugePage - start;
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(start + length), tail);
    // Only advice: where the system keeps huge pages to itself, the block works as it is.
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    auto* header = reinterpret_cast<BlockHeader*>(start);
    header->mappedBytes = length;
    return header + 1;
}
#endif

} // namespace

void* allocate(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() - headerBytes - 2 * hugePage)
        return nullptr;
#if defined(SLIDELIFTER_MAPPED_PIXELS)
    if (bytes >= mappedFrom)
        return mapped(bytes);
#endif
    return onHeap(bytes);
}

void release(void* block) {
    if (!block)
        return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
#if defined(SLIDELIFTER_MAPPED_PIXELS)
    if (header->mappedBytes != 0) {
        ::munmap(header, header->mappedBytes);
        return;
    }
#endif
    std::free(header);
}

} // namespace deck::pixelmemory
