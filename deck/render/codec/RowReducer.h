#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace deck {

// The size a picture of `own` pixels is decoded at when its whole is shown at `shownAt`: the
// shown size where that is smaller, never larger than its own size, never below one pixel.
// An invalid or empty `shownAt` asks for the picture's own size.
QSize reducedSize(QSize own, QSize shownAt);

// Takes a picture's rows one after the other, top to bottom, as premultiplied ARGB32 pixels of
// the source width, and keeps them reduced to the target size: each target pixel is the
// average of the source area it covers. Only the target picture and two rows of sums are held,
// so a picture far larger than its target is never held whole. Rows never given stay
// transparent. A target of the source size keeps the rows as they are.
class RowReducer {
public:
    RowReducer(QSize source, QSize target);

    // False when the target picture could not be allocated.
    bool ready() const { return !image_.isNull(); }
    // The next source row: `source.width()` pixels.
    void addRow(const quint32* row);
    // Source rows given so far.
    int rowsGiven() const { return rowsGiven_; }
    // The target picture: rows past the last given source row are transparent.
    QImage finish();

private:
    struct Span {
        int first;         // first source pixel
        int count;         // source pixels covered
        float firstWeight; // share of the first pixel
        float lastWeight;  // share of the last pixel (the first one's when count is 1)
    };
    void reduceAcross(const quint32* row);
    void emitRow();

    QSize source_;
    QImage image_;
    std::vector<Span> spans_;
    std::vector<float> across_; // the current source row, reduced across
    std::vector<float> sums_;   // the current target row's weighted sums
    double rowsPerTarget_ = 1;
    float areaScale_ = 1;
    int rowsGiven_ = 0;
    int targetRow_ = 0;
    double sumWeight_ = 0;
};

} // namespace deck
