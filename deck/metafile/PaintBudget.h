#pragma once

#include "../Result.h"

#include <QPainterPath>
#include <QRectF>
#include <QtGlobal>

namespace deck::metafile {

// Counts the pixels that drawing operations cover against a budget of some dozens of times
// the image. A small file whose records each fill the whole of a large image would otherwise
// keep the copy busy for minutes; past the budget nothing more is drawn and the drawing fails.
class PaintBudget {
public:
    // How many times over a picture may paint its whole area, and the smallest area the budget
    // is counted for, so that small copies are not cut off early.
    static constexpr qint64 budgetInImages = 64;
    static constexpr qint64 smallestBudgetedImage = 1 << 20;

    explicit PaintBudget(QRectF imageRect);

    // Counts the part of `imageArea` (image pixels) that lies within the image, or `mostPixels`
    // when that is known to be less (a thin stroke covers much less than its box). Returns false
    // once the budget is spent: the caller draws nothing then.
    bool spend(const QRectF& imageArea, double mostPixels = -1);

    // Counts a stroke of `penWidth` image pixels along `image`: about its length times its
    // width, much less than its box. Returns false once the budget is spent.
    bool spendStroke(const QPainterPath& image, double penWidth);

    // The pixels `imageArea` covers within `imageRect`, counted as spend() counts them.
    static double coveredPixels(const QRectF& imageRect, const QRectF& imageArea,
                                double mostPixels = -1);
    // The pixels a stroke covers within `imageRect`, counted as spendStroke() counts them.
    static double strokedPixels(const QRectF& imageRect, const QPainterPath& image,
                                double penWidth);

    bool spent() const { return spent_; }
    qint64 paintedPixels() const { return painted_; }
    qint64 allowedPixels() const { return allowed_; }

    // What a drawing's error says once its budget is spent (cause LimitExceeded).
    static QString exceededDetail();

private:
    bool add(double pixels);

    QRectF imageRect_;
    qint64 allowed_ = 0;
    qint64 painted_ = 0;
    bool spent_ = false;
};

} // namespace deck::metafile
