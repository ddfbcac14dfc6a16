#include "PictureCache.h"

#include "PictureDecoder.h"

namespace deck {

namespace {

bool drawnAtSize(PictureFormat format) {
    return format == PictureFormat::Emf || format == PictureFormat::Wmf ||
           format == PictureFormat::Pict || format == PictureFormat::Svg ||
           format == PictureFormat::None;
}

} // namespace

Result<QImage> PictureCache::decoded(const PictureData& picture, QSize size) {
    const Key key{&picture, drawnAtSize(picture.format) ? std::pair{size.width(), size.height()}
                                                        : std::pair{0, 0}};
    if (const auto found = images_.find(key); found != images_.end())
        return found->second;

    Result<QImage> image = decodePicture(picture, size);
    if (!image.ok())
        return image;
    const std::int64_t pixels = std::int64_t(image->width()) * image->height();
    if (pixels_ + pixels > maxPixels_) {
        images_.clear();
        pixels_ = 0;
    }
    if (pixels <= maxPixels_) {
        images_.emplace(key, *image);
        pixels_ += pixels;
    }
    return image;
}

} // namespace deck
