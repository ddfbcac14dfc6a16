#pragma once

#include "../Model.h"
#include "../Result.h"
#include "PictureDecoder.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <map>
#include <utility>

namespace deck {

// Decoded pictures kept while copies are drawn, so that a picture that several members of a
// group, or several shapes, show is decoded once. Vector pictures are kept by data and size.
// Raster pictures are kept by their data alone: a picture decoded reduced serves every later
// copy that shows it at most that large, and is decoded again, larger, for one that shows it
// larger. The data must outlive the cache. The cache lets go of everything once it would hold
// more than maxPixels.
class PictureCache {
public:
    static constexpr std::int64_t defaultMaxPixels = 64LL * 1000 * 1000;

    explicit PictureCache(std::int64_t maxPixels = defaultMaxPixels) : maxPixels_(maxPixels) {}

    Result<QImage> decoded(const PictureData& picture, PictureSize size);
    Result<QImage> decoded(const PictureData& picture, QSize size) {
        return decoded(picture, PictureSize{size, QSize()});
    }

private:
    struct Kept {
        QImage image;
        bool reduced = false; // smaller than the picture's own size, perhaps
    };
    using Key = std::pair<const PictureData*, std::pair<int, int>>;
    void keep(const Key& key, Kept kept);

    std::map<Key, Kept> images_;
    std::int64_t maxPixels_;
    std::int64_t pixels_ = 0;
};

} // namespace deck
