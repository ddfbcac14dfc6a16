#pragma once

#include "../Model.h"
#include "../Result.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <map>
#include <utility>

namespace deck {

// Decoded pictures kept while one copy is drawn, so that a picture that several members of a
// group show is decoded once. Raster pictures are kept by their data alone, vector pictures by
// data and size. The cache lets go of everything once it holds more than a bound of pixels.
class PictureCache {
public:
    Result<QImage> decoded(const PictureData& picture, QSize size);

private:
    using Key = std::pair<const PictureData*, std::pair<int, int>>;
    std::map<Key, QImage> images_;
    std::int64_t pixels_ = 0;
};

} // namespace deck
