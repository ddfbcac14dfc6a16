#include "RowReducer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace deck {

namespace {

constexpr int weightBits = 16;
constexpr std::uint32_t wholeWeight = 1u << weightBits;
// The sums across are brought to 8 fractional bits before they are summed down, so that a
// target pixel's sum of 255 << 8 times a whole weight still fits 32 bits.
constexpr int acrossShift = 8;
constexpr int emitShift = 2 * weightBits - acrossShift;

// The loops below run over every pixel of every picture. Each keeps a pixel's four channels in
// four 32-bit lanes and does the same to each, which compilers turn into one vector operation;
// where the processor has AVX2 a second build of them, chosen when the program loads, also
// multiplies the lanes in one instruction.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define ROW_REDUCER_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define ROW_REDUCER_LOOP
#endif

// One pixel's channels, blue, green, red and alpha, in their own lanes.
struct Lanes {
    std::uint32_t channel[4];
};

inline Lanes lanesOf(const std::uint32_t* pixel) {
    if constexpr (std::endian::native == std::endian::little) {
        // Read as bytes, which compilers widen into lanes in one instruction.
        const auto* bytes = reinterpret_cast<const unsigned char*>(pixel);
        return {{bytes[0], bytes[1], bytes[2], bytes[3]}};
    }
    return {{*pixel & 0xFF, (*pixel >> 8) & 0xFF, (*pixel >> 16) & 0xFF, *pixel >> 24}};
}

// The source row spread over the target columns: each pixel's share of its first column is added
// there and its share of the next set there (see reduceAcross).
ROW_REDUCER_LOOP
void spreadAcross(const std::uint32_t* __restrict row, int width,
                  const RowReducerShare* __restrict shares, std::uint32_t* __restrict across) {
    for (int c = 0; c < 4; ++c)
        across[c] = 0;
    for (int x = 0; x < width; ++x) {
        const Lanes lanes = lanesOf(row + x);
        const RowReducerShare share = shares[x];
        std::uint32_t* __restrict out = across + 4 * share.target;
        for (int c = 0; c < 4; ++c)
            out[c] += lanes.channel[c] * share.first;
        for (int c = 0; c < 4; ++c)
            out[4 + c] = lanes.channel[c] * share.next;
    }
}

// The source row with each channel at its whole weight (a width that stays).
ROW_REDUCER_LOOP
void keepAcross(const std::uint32_t* __restrict row, int width, std::uint32_t* __restrict across) {
    for (int x = 0; x < width; ++x) {
        const Lanes lanes = lanesOf(row + x);
        for (int c = 0; c < 4; ++c)
            across[4 * x + c] = lanes.channel[c] << weightBits;
    }
}

// sums = (or +=) the row across, brought to acrossShift fractional bits, times weight.
ROW_REDUCER_LOOP
void weighDown(const std::uint32_t* __restrict across, std::size_t count, std::uint32_t weight,
               bool add, std::uint32_t* __restrict sums) {
    constexpr std::uint32_t half = 1u << (acrossShift - 1);
    if (add) {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] += ((across[i] + half) >> acrossShift) * weight;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = ((across[i] + half) >> acrossShift) * weight;
    }
}

// The pixels whose four lanes of sums are given, each rounded and shifted down to 8 bits.
template <int shift>
ROW_REDUCER_LOOP void emitPixels(const std::uint32_t* __restrict sums, int width,
                                 std::uint32_t* __restrict line) {
    constexpr std::uint32_t half = 1u << (shift - 1);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t* lanes = sums + 4 * x;
        line[x] = (lanes[0] + half) >> shift | ((lanes[1] + half) >> shift) << 8 |
                  ((lanes[2] + half) >> shift) << 16 | ((lanes[3] + half) >> shift) << 24;
    }
}

} // namespace

QSize reducedSize(QSize own, QSize shownAt) {
    if (!shownAt.isValid() || shownAt.isEmpty())
        return own;
    return QSize(std::clamp(shownAt.width(), 1, std::max(1, own.width())),
                 std::clamp(shownAt.height(), 1, std::max(1, own.height())));
}

// Source pixel i covers [i * target, (i + 1) * target) and target pixel x covers
// [x * source, (x + 1) * source), both whole numbers. A target pixel's weights are differences
// of its rounded running share, so they add up to exactly wholeWeight.
std::vector<RowReducer::Share> RowReducer::sharesOf(int source, int target) {
    const auto shareTo = [source](std::int64_t within) {
        return std::uint32_t((within * wholeWeight + source / 2) / source);
    };
    std::vector<Share> shares;
    shares.reserve(std::size_t(source));
    for (int i = 0; i < source; ++i) {
        const std::int64_t from = std::int64_t(i) * target;
        const std::int64_t to = from + target;
        const int x = int(from / source);
        const std::int64_t end = std::int64_t(x + 1) * source;
        const std::int64_t start = end - source;
        if (to <= end)
            shares.push_back({x, shareTo(to - start) - shareTo(from - start), 0});
        else
            shares.push_back({x, wholeWeight - shareTo(from - start), shareTo(to - end)});
    }
    return shares;
}

RowReducer::RowReducer(QSize source, QSize target) : source_(source) {
    if (source.isEmpty() || target.isEmpty() || target.width() > source.width() ||
        target.height() > source.height())
        return;
    image_ = Raster(target.width(), target.height());
    if (image_.isNull() || target == source)
        return;
    if (target.width() != source.width())
        columns_ = sharesOf(source.width(), target.width());
    if (target.height() != source.height()) {
        rows_ = sharesOf(source.height(), target.height());
        sums_.assign(std::size_t(target.width()) * 4, 0);
        nextSums_.assign(sums_.size(), 0);
    }
    across_.assign((std::size_t(target.width()) + 1) * 4, 0);
}

void RowReducer::reduceAcross(const std::uint32_t* row) {
    // Pixels come in column order and every target column holds the start of one: a pixel's
    // share of the next column is that column's first, so it is set there, not added (a pixel
    // lying within its column sets the next to nothing), and the sums need no clearing but
    // the first column's.
    if (columns_.empty())
        keepAcross(row, source_.width(), across_.data());
    else
        spreadAcross(row, source_.width(), columns_.data(), across_.data());
}

// Adds the row reduced across to the current target row's sums, and to the next one's when the
// source row straddles the two. The first row of a target row sets its sums, and a straddling
// row is the first of the next, so the sums are never cleared.
void RowReducer::addAcross(const Share& share) {
    weighDown(across_.data(), sums_.size(), share.first, pending_, sums_.data());
    if (share.next != 0)
        weighDown(across_.data(), sums_.size(), share.next, false, nextSums_.data());
}

void RowReducer::emitRow() {
    emitPixels<emitShift>(sums_.data(), image_.width(), image_.row(targetRow_));
    sums_.swap(nextSums_);
    pending_ = false;
    ++targetRow_;
}

void RowReducer::addRow(const std::uint32_t* row) {
    if (!ready() || rowsGiven_ >= source_.height())
        return;
    const int sourceRow = rowsGiven_++;
    if (columns_.empty() && rows_.empty()) {
        std::memcpy(image_.row(sourceRow), row, std::size_t(source_.width()) * 4);
        return;
    }
    reduceAcross(row);
    if (rows_.empty()) {
        emitPixels<weightBits>(across_.data(), image_.width(), image_.row(sourceRow));
        return;
    }
    const Share& share = rows_[std::size_t(sourceRow)];
    addAcross(share);
    pending_ = true;
    // The target row is complete when this source row reaches its end: it straddles into the
    // next, or it is the last source row of its target row.
    const bool reachesEnd = share.next != 0 || sourceRow + 1 == source_.height() ||
                            rows_[std::size_t(sourceRow) + 1].target != share.target;
    if (reachesEnd)
        emitRow();
    // A straddling row has begun the next target row.
    if (share.next != 0)
        pending_ = true;
}

Raster RowReducer::finish() {
    // A target row that the given rows only partly cover is kept, faded by what is missing.
    if (pending_ && targetRow_ < image_.height())
        emitRow();
    columns_ = {};
    rows_ = {};
    across_ = {};
    sums_ = {};
    nextSums_ = {};
    return std::move(image_);
}

} // namespace deck
