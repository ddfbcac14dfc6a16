#include "PictureCache.h"

namespace deck {

namespace {

bool drawnAtSize(PictureFormat format) {
    return format == PictureFormat::Emf || format == PictureFormat::Wmf ||
           format == PictureFormat::Pict || format == PictureFormat::Svg ||
           format == PictureFormat::None;
}

std::int64_t pixelsOf(const QImage& image) {
    return std::int64_t(image.width()) * image.height();
}

} // namespace

void PictureCache::keep(const Key& key, QImage kept) {
    if (const auto found = images_.find(key); found != images_.end()) {
        pixels_ -= pixelsOf(found->second);
        images_.erase(found);
    }
    const std::int64_t pixels = pixelsOf(kept);
    if (pixels_ + pixels > maxPixels_) {
        images_.clear();
        pixels_ = 0;
    }
    if (pixels <= maxPixels_) {
        images_.emplace(key, std::move(kept));
        pixels_ += pixels;
    }
}

Result<QImage> PictureCache::decoded(const PictureData& picture, PictureSize size) {
    // A raster picture is kept by the size it is shown at: a copy gets the picture decoded for
    // its own size, never one reduced or kept for another copy, so that what a copy looks like
    // does not hang on the shapes drawn before it.
    const QSize keyed = drawnAtSize(picture.format) ? size.drawAt : size.shownAt;
    const Key key{&picture, std::pair{keyed.width(), keyed.height()}};
    if (const auto found = images_.find(key); found != images_.end())
        return found->second;

    Result<QImage> image = decodePicture(picture, size);
    if (!image.ok())
        return image;
    keep(key, *image);
    return image;
}

} // namespace deck
