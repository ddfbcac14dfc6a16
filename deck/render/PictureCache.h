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
// group, or several shapes, show is decoded once. Vector pictures are kept by data and the
// size they are drawn at, raster pictures by data and the size they are shown at (the decoders
// reduce them to it), so a copy is the same whatever was drawn before it. The data must
// outlive the cache. The cache lets go of everything once it would hold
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
    using Key = std::pair<const PictureData*, std::pair<int, int>>;
    void keep(const Key& key, QImage kept);

    std::map<Key, QImage> images_;
    std::int64_t maxPixels_;
    std::int64_t pixels_ = 0;
};

} // namespace deck
