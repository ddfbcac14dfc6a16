#include "ChannelBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace deck {

namespace {

constexpr int passes = 3;

// One box pass over `count` samples `step` bytes apart starting at `first`; `scratch` holds
// a copy of the line. Samples past either end count as zero.
void boxPass(uchar* first, int count, qsizetype step, int radius, std::vector<uchar>& scratch) {
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = first[qsizetype(i) * step];
    const int window = 2 * radius + 1;
    std::uint32_t sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += scratch[std::size_t(i)];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        if (entering < count)
            sum += scratch[std::size_t(entering)];
        const int leaving = i - radius - 1;
        if (leaving >= 0)
            sum -= scratch[std::size_t(leaving)];
        first[qsizetype(i) * step] =
            uchar((sum + std::uint32_t(window) / 2) / std::uint32_t(window));
    }
}

} // namespace

void blurImage(QImage& image, double reach) {
    if (image.isNull() || !(reach >= 1.0))
        return;
    const int channels = image.depth() / 8;
    if (channels < 1)
        return;
    const int width = image.width();
    const int height = image.height();
    // Three passes of radius r spread an edge over 3r.
    const int radius = std::max(1, int(std::lround(std::min(reach, 1e6) / passes)));
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    std::vector<uchar> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < channels; ++c)
                boxPass(bits + y * stride + c, width, channels, radius, scratch);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                boxPass(bits + qsizetype(x) * channels + c, height, stride, radius, scratch);
    }
}

} // namespace deck
