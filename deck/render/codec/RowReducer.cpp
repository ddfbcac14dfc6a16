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

// The sums across keep two channels in each 64-bit word, a 32-bit lane apart: blue with red,
// green with alpha. A channel times a weight takes at most 24 bits, so one multiplication
// weighs two channels and no lane spills into the next. These are the lanes of each channel,
// blue, green, red and alpha, once the words are read as 32-bit values.
constexpr bool littleEndian = std::endian::native == std::endian::little;
constexpr int blueLane = littleEndian ? 0 : 1;
constexpr int redLane = littleEndian ? 1 : 0;
constexpr int greenLane = littleEndian ? 2 : 3;
constexpr int alphaLane = littleEndian ? 3 : 2;

std::uint64_t blueAndRed(std::uint32_t pixel) {
    return (pixel & 0xFF) | std::uint64_t(pixel & 0xFF0000) << 16;
}

std::uint64_t greenAndAlpha(std::uint32_t pixel) {
    return ((pixel >> 8) & 0xFF) | std::uint64_t(pixel >> 24) << 32;
}

void setWord(std::uint32_t* lanes, std::uint64_t value) {
    std::memcpy(lanes, &value, sizeof value);
}

void addToWord(std::uint32_t* lanes, std::uint64_t value) {
    std::uint64_t sum;
    std::memcpy(&sum, lanes, sizeof sum);
    setWord(lanes, sum + value);
}

// The pixel whose four lanes of sums are given, each rounded and shifted down to 8 bits.
template <int shift> std::uint32_t pixelOf(const std::uint32_t* lanes) {
    constexpr std::uint32_t half = 1u << (shift - 1);
    return (lanes[blueLane] + half) >> shift | ((lanes[greenLane] + half) >> shift) << 8 |
           ((lanes[redLane] + half) >> shift) << 16 | ((lanes[alphaLane] + half) >> shift) << 24;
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
    std::uint32_t* across = across_.data();
    const int width = source_.width();
    if (columns_.empty()) {
        for (int x = 0; x < width; ++x, across += 4) {
            setWord(across, blueAndRed(row[x]) << weightBits);
            setWord(across + 2, greenAndAlpha(row[x]) << weightBits);
        }
        return;
    }
    // Pixels come in column order and every target column holds the start of one: a pixel's
    // share of the next column is that column's first, so it is set there, not added (a pixel
    // lying within its column sets the next to nothing), and the sums need no clearing but
    // the first column's.
    setWord(across, 0);
    setWord(across + 2, 0);
    const Share* shares = columns_.data();
    for (int x = 0; x < width; ++x) {
        std::uint32_t* out = across + 4 * shares[x].target;
        const std::uint64_t blueRed = blueAndRed(row[x]);
        const std::uint64_t greenAlpha = greenAndAlpha(row[x]);
        addToWord(out, blueRed * shares[x].first);
        addToWord(out + 2, greenAlpha * shares[x].first);
        setWord(out + 4, blueRed * shares[x].next);
        setWord(out + 6, greenAlpha * shares[x].next);
    }
}

// Adds the row reduced across to the current target row's sums, and to the next one's when the
// source row straddles the two. The first row of a target row sets its sums, and a straddling
// row is the first of the next, so the sums are never cleared.
void RowReducer::addAcross(const Share& share) {
    const std::size_t count = sums_.size();
    const std::uint32_t* __restrict across = across_.data();
    std::uint32_t* __restrict sums = sums_.data();
    const std::uint32_t first = share.first;
    constexpr std::uint32_t half = 1u << (acrossShift - 1);
    if (pending_) {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] += ((across[i] + half) >> acrossShift) * first;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            sums[i] = ((across[i] + half) >> acrossShift) * first;
    }
    if (share.next == 0)
        return;
    std::uint32_t* __restrict next = nextSums_.data();
    const std::uint32_t second = share.next;
    for (std::size_t i = 0; i < count; ++i)
        next[i] = ((across[i] + half) >> acrossShift) * second;
}

void RowReducer::emitRow() {
    std::uint32_t* line = image_.row(targetRow_);
    const std::uint32_t* sums = sums_.data();
    for (int x = 0; x < image_.width(); ++x, sums += 4)
        line[x] = pixelOf<emitShift>(sums);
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
        std::uint32_t* line = image_.row(sourceRow);
        const std::uint32_t* across = across_.data();
        for (int x = 0; x < image_.width(); ++x, across += 4)
            line[x] = pixelOf<weightBits>(across);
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
