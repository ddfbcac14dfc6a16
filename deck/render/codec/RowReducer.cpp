#include "RowReducer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace deck {

QSize reducedSize(QSize own, QSize shownAt) {
    if (!shownAt.isValid() || shownAt.isEmpty())
        return own;
    return QSize(std::clamp(shownAt.width(), 1, std::max(1, own.width())),
                 std::clamp(shownAt.height(), 1, std::max(1, own.height())));
}

RowReducer::RowReducer(QSize source, QSize target) : source_(source) {
    if (source.isEmpty() || target.isEmpty() || target.width() > source.width() ||
        target.height() > source.height())
        return;
    image_ = QImage(target, QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull())
        return;
    image_.fill(Qt::transparent);
    if (target == source)
        return;

    const double perTarget = double(source.width()) / target.width();
    spans_.reserve(std::size_t(target.width()));
    for (int x = 0; x < target.width(); ++x) {
        const double from = x * perTarget;
        const double to = std::min(double(source.width()), (x + 1) * perTarget);
        const int first = std::min(source.width() - 1, int(std::floor(from)));
        const int last = std::clamp(int(std::ceil(to)) - 1, first, source.width() - 1);
        Span span{first, last - first + 1, 0, 0};
        if (first == last) {
            span.firstWeight = span.lastWeight = float(to - from);
        } else {
            span.firstWeight = float(first + 1 - from);
            span.lastWeight = float(to - last);
        }
        spans_.push_back(span);
    }
    across_.assign(std::size_t(target.width()) * 4, 0.0f);
    sums_.assign(std::size_t(target.width()) * 4, 0.0f);
    rowsPerTarget_ = double(source.height()) / target.height();
    areaScale_ = float(1.0 / (perTarget * rowsPerTarget_));
}

void RowReducer::reduceAcross(const quint32* row) {
    float* out = across_.data();
    for (const Span& span : spans_) {
        float b = 0, g = 0, r = 0, a = 0;
        for (int i = 0; i < span.count; ++i) {
            const float weight =
                i == 0 ? span.firstWeight : (i == span.count - 1 ? span.lastWeight : 1.0f);
            const quint32 pixel = row[span.first + i];
            b += weight * float(pixel & 0xFF);
            g += weight * float((pixel >> 8) & 0xFF);
            r += weight * float((pixel >> 16) & 0xFF);
            a += weight * float(pixel >> 24);
        }
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = a;
        out += 4;
    }
}

void RowReducer::emitRow() {
    auto* line = reinterpret_cast<quint32*>(image_.scanLine(targetRow_));
    const float* sums = sums_.data();
    auto channel = [this](float sum) {
        return quint32(std::clamp(std::lround(sum * areaScale_), 0L, 255L));
    };
    for (int x = 0; x < image_.width(); ++x, sums += 4)
        line[x] = channel(sums[0]) | channel(sums[1]) << 8 | channel(sums[2]) << 16 |
                  channel(sums[3]) << 24;
    std::fill(sums_.begin(), sums_.end(), 0.0f);
    sumWeight_ = 0;
    ++targetRow_;
}

void RowReducer::addRow(const quint32* row) {
    if (!ready() || rowsGiven_ >= source_.height())
        return;
    const int sourceRow = rowsGiven_++;
    if (spans_.empty()) {
        std::memcpy(image_.scanLine(sourceRow), row, std::size_t(source_.width()) * 4);
        return;
    }
    reduceAcross(row);
    // The source row covers [sourceRow, sourceRow + 1); the target row [y, y + 1) covers
    // rowsPerTarget_ source rows. A source row may straddle two target rows.
    double from = sourceRow;
    const double to = sourceRow + 1.0;
    while (from < to && targetRow_ < image_.height()) {
        const double rowEnd = (targetRow_ + 1) * rowsPerTarget_;
        const double until = std::min(to, rowEnd);
        const auto weight = float(until - from);
        for (std::size_t i = 0; i < sums_.size(); ++i)
            sums_[i] += weight * across_[i];
        sumWeight_ += weight;
        from = until;
        const bool lastSourceRow = rowsGiven_ == source_.height();
        if (until >= rowEnd - 1e-9 || (lastSourceRow && from >= to))
            emitRow();
    }
}

QImage RowReducer::finish() {
    // A target row that the given rows only partly cover is kept, faded by what is missing.
    if (!spans_.empty() && sumWeight_ > 0 && targetRow_ < image_.height())
        emitRow();
    spans_.clear();
    across_ = {};
    sums_ = {};
    return std::move(image_);
}

} // namespace deck
