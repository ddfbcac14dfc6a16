/*
 * Allocates a raster's pixels through pixelmemory, gives read-only views of them, and hands them
 * to a new owner, who must free them with releasePixels.
 */
#include "Raster.h"

#include "PixelMemory.h"

#include <limits>

namespace deck {

Raster::Raster(int width, int height) {
    // The bound keeps width * height * 4 within ptrdiff_t, so stride-based byte offsets cannot
    // overflow.
    if (width <= 0 || height <= 0 ||
        std::size_t(width) > std::numeric_limits<std::ptrdiff_t>::max() / 4 / std::size_t(height))
        return;
    // Zeroed memory is transparent; the system hands out zeroed pages without a pass over them.
    pixels_.reset(static_cast<std::uint32_t*>(
        pixelmemory::allocate(std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t))));
    // Size is set only after allocation succeeds, so a failed raster stays null and reports 0 x 0.
    if (!pixels_)
        return;
    width_ = width;
    height_ = height;
}

RasterView Raster::view() const {
    return RasterView{pixels_.get(), width_, height_, stride(),
                      opaque_ ? RasterPixels::Opaque : RasterPixels::Premultiplied};
}

std::uint32_t* Raster::release() {
    width_ = height_ = 0;
    return pixels_.release();
}

void Raster::releasePixels(void* pixels) {
    pixelmemory::release(pixels);
}

} // namespace deck
