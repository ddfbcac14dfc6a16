#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace deck {

// How the words of a picture in memory are to be read: each pixel is one 32-bit word
// 0xAARRGGBB in the machine's byte order.
enum class RasterPixels {
    Opaque,        // the alpha byte is 0xFF everywhere
    Premultiplied, // the colours are multiplied by alpha
    Straight,      // the colours are not multiplied by alpha
};

// A read-only window on pixels someone else owns: rows `stride` bytes apart.
struct RasterView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    RasterPixels kind = RasterPixels::Opaque;

    bool isNull() const { return !pixels || width <= 0 || height <= 0; }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pixels) +
                                                      stride * y);
    }
};

// A picture in memory that owns its pixels: premultiplied ARGB32 words, rows packed one after
// the other, every pixel transparent when it is made. A picture that could not be allocated is
// null.
class Raster {
public:
    Raster() = default;
    Raster(int width, int height);

    bool isNull() const { return !pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::ptrdiff_t stride() const { return std::ptrdiff_t(width_) * 4; }
    std::uint32_t* row(int y) { return pixels_.get() + std::ptrdiff_t(width_) * y; }
    const std::uint32_t* row(int y) const { return pixels_.get() + std::ptrdiff_t(width_) * y; }

    // Whether every pixel is known to be opaque; set by whoever filled the picture.
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    RasterView view() const;

    // Hands the pixels to a new owner, which frees them with releasePixels; the raster is null
    // after.
    std::uint32_t* release();
    static void releasePixels(void* pixels);

private:
    struct Free {
        void operator()(std::uint32_t* pixels) const { releasePixels(pixels); }
    };
    std::unique_ptr<std::uint32_t[], Free> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
};

} // namespace deck
