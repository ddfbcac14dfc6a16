#include "PaintBudget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deck::metafile {

double controlPolygonLength(const QPainterPath& path) {
    double length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo())
            continue;
        const QPainterPath::Element previous = path.elementAt(i - 1);
        length += std::hypot(element.x - previous.x, element.y - previous.y);
    }
    return std::isfinite(length) ? length : std::numeric_limits<double>::infinity();
}

PaintBudget::PaintBudget(QRectF imageRect) : imageRect_(imageRect) {
    const qint64 imagePixels = qint64(imageRect.width()) * qint64(imageRect.height());
    allowed_ = budgetInImages * std::max(imagePixels, smallestBudgetedImage);
}

double PaintBudget::coveredPixels(const QRectF& imageRect, const QRectF& imageArea,
                                  double mostPixels) {
    const QRectF covered = imageArea.normalized().intersected(imageRect);
    if (!covered.isValid())
        return 0;
    double pixels = (covered.width() + 1) * (covered.height() + 1);
    if (mostPixels >= 0 && std::isfinite(mostPixels))
        pixels = std::min(pixels, mostPixels);
    return pixels;
}

bool PaintBudget::spend(const QRectF& imageArea, double mostPixels) {
    if (spent_)
        return false;
    painted_ += qint64(coveredPixels(imageRect_, imageArea, mostPixels));
    spent_ = painted_ > allowed_;
    return !spent_;
}

QString PaintBudget::exceededDetail() {
    return QStringLiteral("the picture paints its area over and over, more than the engine draws");
}

} // namespace deck::metafile
