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

bool asked(QSize size) {
    return size.isValid() && !size.isEmpty();
}

// A reduced picture has the shown size in at least one direction (the other may be its own,
// when it is shown larger that way).
bool mayBeReduced(const QImage& image, QSize shownAt) {
    return asked(shownAt) &&
           (image.width() == shownAt.width() || image.height() == shownAt.height());
}

// A kept picture serves a copy unless it was reduced below what that copy shows.
bool serves(bool reduced, const QImage& image, QSize shownAt) {
    if (!reduced)
        return true;
    return asked(shownAt) && image.width() >= shownAt.width() && image.height() >= shownAt.height();
}

} // namespace

void PictureCache::keep(const Key& key, Kept kept) {
    if (const auto found = images_.find(key); found != images_.end()) {
        pixels_ -= pixelsOf(found->second.image);
        images_.erase(found);
    }
    const std::int64_t pixels = pixelsOf(kept.image);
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
    const bool vector = drawnAtSize(picture.format);
    const Key key{&picture,
                  vector ? std::pair{size.drawAt.width(), size.drawAt.height()} : std::pair{0, 0}};
    if (const auto found = images_.find(key);
        found != images_.end() &&
        (vector || serves(found->second.reduced, found->second.image, size.shownAt)))
        return found->second.image;

    Result<QImage> image = decodePicture(picture, size);
    if (!image.ok())
        return image;
    keep(key, Kept{*image, !vector && mayBeReduced(*image, size.shownAt)});
    return image;
}

} // namespace deck
