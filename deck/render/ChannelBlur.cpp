#include "ChannelBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace deck {

namespace {

constexpr int passes = 3;

// One box pass along a row: `count` pixels of `channels` bytes. `scratch` holds a copy of the
// row. Samples past either end count as zero.
void rowPass(uchar* row, int count, int channels, int radius, std::vector<uchar>& scratch) {
    const std::size_t bytes = std::size_t(count) * std::size_t(channels);
    scratch.assign(row, row + bytes);
    const std::uint32_t window = std::uint32_t(2 * radius + 1);
    for (int c = 0; c < channels; ++c) {
        const auto at = [&](int i) { return scratch[std::size_t(i) * channels + c]; };
        std::uint32_t sum = 0;
        for (int i = 0; i < std::min(radius, count); ++i)
            sum += at(i);
        for (int i = 0; i < count; ++i) {
            if (i + radius < count)
                sum += at(i + radius);
            if (i - radius - 1 >= 0)
                sum -= at(i - radius - 1);
            row[std::size_t(i) * channels + c] = uchar((sum + window / 2) / window);
        }
    }
}

// One box pass down the columns, row by row for the cache's sake: running sums per byte of a
// row, and a ring of the original rows that still have to leave the window.
void columnPass(QImage& image, int radius) {
    const int height = image.height();
    const std::size_t rowBytes = std::size_t(image.width()) * std::size_t(image.depth() / 8);
    const std::uint32_t window = std::uint32_t(2 * radius + 1);
    const int ringRows = std::min(radius + 1, height);
    std::vector<uchar> ring(std::size_t(ringRows) * rowBytes);
    std::vector<std::uint32_t> sums(rowBytes, 0);
    for (int y = 0; y < std::min(radius, height); ++y) {
        const uchar* row = image.constScanLine(y);
        for (std::size_t b = 0; b < rowBytes; ++b)
            sums[b] += row[b];
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const uchar* entering = image.constScanLine(y + radius);
            for (std::size_t b = 0; b < rowBytes; ++b)
                sums[b] += entering[b];
        }
        uchar* slot = ring.data() + std::size_t(y % ringRows) * rowBytes;
        if (y - radius - 1 >= 0) {
            // The leaving row (y - radius - 1) shares this slot with row y.
            for (std::size_t b = 0; b < rowBytes; ++b)
                sums[b] -= slot[b];
        }
        uchar* row = image.scanLine(y);
        std::memcpy(slot, row, rowBytes);
        for (std::size_t b = 0; b < rowBytes; ++b)
            row[b] = uchar((sums[b] + window / 2) / window);
    }
}

} // namespace

void blurImage(QImage& image, double reach) {
    if (image.isNull() || !(reach >= 1.0) || image.depth() % 8 != 0)
        return;
    const int channels = image.depth() / 8;
    // Three passes of radius r spread an edge over 3r.
    const int longest = std::max(image.width(), image.height());
    const int radius =
        std::clamp(int(std::lround(std::min(reach, 1e6) / passes)), 1, std::max(1, longest));
    std::vector<uchar> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            rowPass(image.scanLine(y), image.width(), channels, radius, scratch);
        columnPass(image, radius);
    }
}

} // namespace deck
