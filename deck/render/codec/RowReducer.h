#pragma once

#include "Raster.h"

#include <QSize>
#include <cstdint>
#include <vector>

namespace deck {

// Where one source pixel (or row) goes: the first target column (or row) it covers, its share
// of that one, and its share of the next (0 when it lies within the first).
struct RowReducerShare {
    int target;
    std::uint32_t first;
    std::uint32_t next;
};

// The size a picture of `own` pixels is decoded at when its whole is shown at `shownAt`: the
// shown size where that is smaller, never larger than its own size, never below one pixel.
// An invalid or empty `shownAt` asks for the picture's own size.
QSize reducedSize(QSize own, QSize shownAt);

// Takes a picture's rows one after the other, top to bottom, as premultiplied ARGB32 pixels of
// the source width, and keeps them reduced to the target size: each target pixel is the
// average of the source area it covers. Only the target picture and two rows of sums are held,
// so a picture far larger than its target is never held whole. Rows never given stay
// transparent. A direction whose target length is the source's is not resampled; a target of
// the source size keeps the rows as they are.
//
// The sums are kept in integers: each source pixel's share of a target pixel is a weight of
// 16 fractional bits, and each target pixel's weights add up to exactly one, so a colour that
// covers its whole area comes out unchanged.
class RowReducer {
public:
    RowReducer(QSize source, QSize target);

    // False when the target picture could not be allocated.
    bool ready() const { return !image_.isNull(); }
    // The next source row: `source.width()` pixels.
    void addRow(const std::uint32_t* row);
    // Source rows given so far.
    int rowsGiven() const { return rowsGiven_; }
    // The target picture: rows past the last given source row are transparent.
    Raster finish();

private:
    using Share = RowReducerShare;
    static std::vector<Share> sharesOf(int source, int target);
    void reduceAcross(const std::uint32_t* row);
    void addAcross(const Share& share);
    void emitRow();

    QSize source_;
    Raster image_;
    std::vector<Share> columns_; // per source column; empty when the width stays
    std::vector<Share> rows_;    // per source row; empty when the height stays
    // The current source row reduced across: four channel lanes a target column (blue, green,
    // red, alpha), 16 fractional bits, with one spare column for the last pixel's empty share of
    // the next.
    std::vector<std::uint32_t> across_;
    std::vector<std::uint32_t> sums_;     // the current target row's weighted sums
    std::vector<std::uint32_t> nextSums_; // the next target row's, begun by a straddling row
    int rowsGiven_ = 0;
    int targetRow_ = 0;
    bool pending_ = false; // whether sums_ holds anything
};

} // namespace deck
