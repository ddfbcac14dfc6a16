#include "RasterScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace deck {

namespace {

// Weights are whole numbers out of this: each target pixel's add up to it exactly.
constexpr std::uint32_t weightOne = 1u << 16;

struct Tap {
    int source;
    std::uint32_t weight;
};

// For each target pixel along one direction: the source pixels it takes and their weights.
struct Taps {
    std::vector<int> first; // index into taps of each target pixel's first tap
    std::vector<int> count;
    std::vector<Tap> taps;
};

// Brings weights measured as fractions to whole numbers that add up to weightOne, the
// rounding's rest given to the heaviest.
void addQuantised(Taps& out, const std::vector<std::pair<int, double>>& weights) {
    out.first.push_back(int(out.taps.size()));
    out.count.push_back(int(weights.size()));
    double total = 0;
    for (const auto& [source, weight] : weights)
        total += weight;
    std::uint32_t given = 0;
    std::size_t heaviest = out.taps.size();
    for (const auto& [source, weight] : weights) {
        const auto whole = std::uint32_t(std::floor(weight / total * weightOne));
        if (heaviest == out.taps.size() || whole > out.taps[heaviest].weight)
            heaviest = out.taps.size();
        out.taps.push_back({source, whole});
        given += whole;
    }
    out.taps[heaviest].weight += weightOne - given;
}

Taps tapsFor(int sourceLength, int targetLength) {
    Taps taps;
    const double perTarget = double(sourceLength) / targetLength;
    std::vector<std::pair<int, double>> weights;
    for (int t = 0; t < targetLength; ++t) {
        weights.clear();
        if (targetLength == sourceLength) {
            weights.emplace_back(t, 1.0);
        } else if (targetLength < sourceLength) {
            // The source span [from, to) the target pixel covers, by overlap.
            const double from = t * perTarget;
            const double to = std::min(double(sourceLength), (t + 1) * perTarget);
            const int firstPixel = std::min(sourceLength - 1, int(std::floor(from)));
            const int lastPixel = std::clamp(int(std::ceil(to)) - 1, firstPixel, sourceLength - 1);
            for (int s = firstPixel; s <= lastPixel; ++s) {
                const double overlap = std::min(to, s + 1.0) - std::max(from, double(s));
                if (overlap > 0)
                    weights.emplace_back(s, overlap);
            }
            if (weights.empty())
                weights.emplace_back(firstPixel, 1.0);
        } else {
            // The target pixel's centre on the source, between two source centres.
            const double at =
                std::clamp((t + 0.5) * perTarget - 0.5, 0.0, double(sourceLength - 1));
            const int left = int(std::floor(at));
            const double toRight = at - left;
            if (toRight > 0 && left + 1 < sourceLength) {
                weights.emplace_back(left, 1 - toRight);
                weights.emplace_back(left + 1, toRight);
            } else {
                weights.emplace_back(left, 1.0);
            }
        }
        addQuantised(taps, weights);
    }
    return taps;
}

inline std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFu;
}

// The weighed sum of pixels, each channel rounded back to eight bits.
struct Sum {
    std::uint32_t b = 0, g = 0, r = 0, a = 0;
    void add(std::uint32_t pixel, std::uint32_t weight) {
        b += channel(pixel, 0) * weight;
        g += channel(pixel, 8) * weight;
        r += channel(pixel, 16) * weight;
        a += channel(pixel, 24) * weight;
    }
    std::uint32_t pixel() const {
        constexpr std::uint32_t half = weightOne / 2;
        return ((b + half) >> 16) | ((g + half) >> 16) << 8 | ((r + half) >> 16) << 16 |
               ((a + half) >> 16) << 24;
    }
};

// Where a direction grows, each target pixel mixes two neighbouring source pixels: the left one
// (or upper one) and the share of the next, in 256ths.
struct Mix {
    int left;
    std::uint32_t next; // 0 ... 256
};

std::vector<Mix> mixesFor(int sourceLength, int targetLength) {
    std::vector<Mix> mixes;
    mixes.reserve(std::size_t(targetLength));
    const double perTarget = double(sourceLength) / targetLength;
    for (int t = 0; t < targetLength; ++t) {
        const double at = std::clamp((t + 0.5) * perTarget - 0.5, 0.0, double(sourceLength - 1));
        const int left = int(std::floor(at));
        auto next = std::uint32_t(std::lround((at - left) * 256));
        if (left + 1 >= sourceLength)
            next = 0;
        mixes.push_back({std::min(left, sourceLength - 1), next});
    }
    return mixes;
}

// Two pixels mixed, two channels at a time: `next` 256ths of b, the rest of a.
inline std::uint32_t mixed(std::uint32_t a, std::uint32_t b, std::uint32_t next) {
    const std::uint32_t keep = 256 - next;
    const std::uint32_t redBlue =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * next + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * next + 0x00800080u) &
        0xFF00FF00u;
    return alphaGreen | redBlue;
}

// Each row resampled to `width` pixels.
Raster resampledAcross(const RasterView& source, int width) {
    Raster out(width, source.height);
    if (out.isNull())
        return out;
    if (width > source.width) {
        const std::vector<Mix> mixes = mixesFor(source.width, width);
        for (int y = 0; y < source.height; ++y) {
            const std::uint32_t* from = source.row(y);
            std::uint32_t* to = out.row(y);
            for (int x = 0; x < width; ++x) {
                const Mix& mix = mixes[std::size_t(x)];
                to[x] = mix.next == 0 ? from[mix.left]
                                      : mixed(from[mix.left], from[mix.left + 1], mix.next);
            }
        }
        return out;
    }
    const Taps columns = tapsFor(source.width, width);
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* from = source.row(y);
        std::uint32_t* to = out.row(y);
        for (int x = 0; x < width; ++x) {
            Sum sum;
            const Tap* tap = &columns.taps[std::size_t(columns.first[std::size_t(x)])];
            for (int i = 0; i < columns.count[std::size_t(x)]; ++i, ++tap)
                sum.add(from[tap->source], tap->weight);
            to[x] = sum.pixel();
        }
    }
    return out;
}

// Each column resampled to `height` pixels.
Raster resampledDown(const RasterView& source, int height) {
    Raster out(source.width, height);
    if (out.isNull())
        return out;
    const int width = source.width;
    if (height > source.height) {
        const std::vector<Mix> mixes = mixesFor(source.height, height);
        for (int y = 0; y < height; ++y) {
            const Mix& mix = mixes[std::size_t(y)];
            const std::uint32_t* upper = source.row(mix.left);
            std::uint32_t* to = out.row(y);
            if (mix.next == 0) {
                std::copy(upper, upper + width, to);
                continue;
            }
            const std::uint32_t* lower = source.row(mix.left + 1);
            for (int x = 0; x < width; ++x)
                to[x] = mixed(upper[x], lower[x], mix.next);
        }
        return out;
    }
    const Taps rows = tapsFor(source.height, height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* to = out.row(y);
        const Tap* first = &rows.taps[std::size_t(rows.first[std::size_t(y)])];
        const int count = rows.count[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            Sum sum;
            const Tap* tap = first;
            for (int i = 0; i < count; ++i, ++tap)
                sum.add(source.row(tap->source)[x], tap->weight);
            to[x] = sum.pixel();
        }
    }
    return out;
}

// A copy of the view's pixels.
Raster copied(const RasterView& source) {
    Raster out(source.width, source.height);
    if (!out.isNull())
        for (int y = 0; y < source.height; ++y)
            std::copy(source.row(y), source.row(y) + source.width, out.row(y));
    return out;
}

} // namespace

Raster scaledSmoothly(const RasterView& source, int width, int height) {
    if (source.isNull() || source.kind == RasterPixels::Straight || width <= 0 || height <= 0)
        return {};
    // Across first, then down; a direction that keeps its length is not resampled.
    Raster across;
    if (width != source.width) {
        across = resampledAcross(source, width);
        if (across.isNull())
            return {};
    }
    const RasterView acrossView = across.isNull() ? source : across.view();
    Raster scaled = height != source.height ? resampledDown(acrossView, height)
                    : across.isNull()       ? copied(source)
                                            : std::move(across);
    if (scaled.isNull())
        return {};
    scaled.setOpaque(source.kind == RasterPixels::Opaque);
    return scaled;
}

} // namespace deck
