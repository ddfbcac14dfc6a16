#include "RowReducer.h"

#include <algorithm>
#include <cstring>

namespace deck {

namespace {

constexpr int weightBits = 16;
constexpr std::uint32_t wholeWeight = 1u << weightBits;
// The sums across are brought to 8 fractional bits before they are summed down, so that a
// target pixel's sum of 255 << 8 times a whole weight still fits 32 bits.
constexpr int acrossShift = 8;
constexpr int emitShift = 2 * weightBits - acrossShift;

std::uint32_t channelOf(std::uint32_t pixel, int channel) {
    return (pixel >> (8 * channel)) & 0xFF;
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
    std::uint32_t* __restrict across = across_.data();
    const int width = source_.width();
    if (columns_.empty()) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            across[4 * x] = channelOf(pixel, 0) << weightBits;
            across[4 * x + 1] = channelOf(pixel, 1) << weightBits;
            across[4 * x + 2] = channelOf(pixel, 2) << weightBits;
            across[4 * x + 3] = channelOf(pixel, 3) << weightBits;
        }
        return;
    }
    // Pixels come in column order and every target column holds the start of one: a pixel's
    // share of the next column is that column's first, so it is set there, not added (a pixel
    // lying within its column sets the next to nothing), and the sums need no clearing but
    // the first column's.
    across[0] = across[1] = across[2] = across[3] = 0;
    const Share* shares = columns_.data();
    for (int x = 0; x < width; ++x) {
        std::uint32_t* __restrict out = across + 4 * shares[x].target;
        const std::uint32_t first = shares[x].first;
        const std::uint32_t next = shares[x].next;
        const std::uint32_t pixel = row[x];
        const std::uint32_t blue = channelOf(pixel, 0), green = channelOf(pixel, 1);
        const std::uint32_t red = channelOf(pixel, 2), alpha = channelOf(pixel, 3);
        out[0] += blue * first;
        out[1] += green * first;
        out[2] += red * first;
        out[3] += alpha * first;
        out[4] = blue * next;
        out[5] = green * next;
        out[6] = red * next;
        out[7] = alpha * next;
    }
}

// Adds the row reduced across to the current target row's sums, and to the next one's when the
// source row straddles the two.
void RowReducer::addAcross(const Share& share) {
    const std::size_t count = sums_.size();
    const std::uint32_t* __restrict across = across_.data();
    std::uint32_t* __restrict sums = sums_.data();
    const std::uint32_t first = share.first;
    for (std::size_t i = 0; i < count; ++i)
        sums[i] += ((across[i] + (1u << (acrossShift - 1))) >> acrossShift) * first;
    if (share.next == 0)
        return;
    std::uint32_t* __restrict next = nextSums_.data();
    const std::uint32_t second = share.next;
    for (std::size_t i = 0; i < count; ++i)
        next[i] += ((across[i] + (1u << (acrossShift - 1))) >> acrossShift) * second;
}

void RowReducer::emitRow() {
    std::uint32_t* __restrict line = image_.row(targetRow_);
    const std::uint32_t* __restrict sums = sums_.data();
    constexpr std::uint32_t half = 1u << (emitShift - 1);
    for (int x = 0; x < image_.width(); ++x, sums += 4)
        line[x] = (sums[0] + half) >> emitShift | ((sums[1] + half) >> emitShift) << 8 |
                  ((sums[2] + half) >> emitShift) << 16 | ((sums[3] + half) >> emitShift) << 24;
    sums_.swap(nextSums_);
    std::fill(nextSums_.begin(), nextSums_.end(), 0u);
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
        std::uint32_t* __restrict line = image_.row(sourceRow);
        const std::uint32_t* __restrict across = across_.data();
        constexpr std::uint32_t half = 1u << (weightBits - 1);
        for (int x = 0; x < image_.width(); ++x, across += 4)
            line[x] = (across[0] + half) >> weightBits | ((across[1] + half) >> weightBits) << 8 |
                      ((across[2] + half) >> weightBits) << 16 |
                      ((across[3] + half) >> weightBits) << 24;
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
