/*
 * Inflates a complete DEFLATE stream, zlib-wrapped or raw, into a buffer the caller has sized, in
 * a single libdeflate call. It uses one decompressor per thread, which lives until that thread
 * exits.
 */
#include "WholeInflate.h"

#include <libdeflate.h>
#include <memory>

namespace deck {

namespace {

// The deleter that lets the thread-local unique_ptr hand its decompressor back to libdeflate.
struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

} // namespace

std::optional<std::size_t> inflateWhole(std::span<const char> packed, std::span<char> out,
                                        DeflateWrapping wrapping) {
    // Empty input or empty output gives nothing, so the step-by-step reader handles that case.
    if (packed.empty() || out.empty())
        return std::nullopt;
    // A decompressor keeps no state from one stream to the next; each thread keeps one.
    thread_local const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return std::nullopt;
    std::size_t produced = 0;
    const libdeflate_result result =
        wrapping == DeflateWrapping::Zlib
            ? libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(),
                                         out.data(), out.size(), &produced)
            : libdeflate_deflate_decompress(decompressor.get(), packed.data(), packed.size(),
                                            out.data(), out.size(), &produced);
    // Bad data and output that does not fit in out both come back as nothing. Because a produced
    // count is passed, libdeflate accepts a stream that ends before out is full and reports how
    // much it wrote.
    if (result != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    return produced;
}

} // namespace deck
