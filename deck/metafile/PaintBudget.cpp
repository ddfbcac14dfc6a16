/*
 * Keeps the pixel accounting for one drawing. The constructor fixes an allowance of budgetInImages
 * times the image area, using at least smallestBudgetedImage pixels. The static counters turn an
 * area or a stroke into a pixel estimate clipped to the image. spend and spendStroke feed that
 * estimate to add, which latches spent_ once the running total passes the allowance. PaintMeter
 * uses the same static counters, so a metered drawing and a budgeted one count alike.
 */
#include "PaintBudget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deck::metafile {

namespace {

// The length of `path`'s control polygon: no less than the length of the outline, found without
// subdividing curves (QPainterPath::length() recurses without end on extreme coordinates).
// Infinite when a coordinate is not finite.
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

} // namespace

PaintBudget::PaintBudget(QRectF imageRect) : imageRect_(imageRect) {
    const qint64 imagePixels = qint64(imageRect.width()) * qint64(imageRect.height());
    // Example: a 100 x 100 image is counted as 1 << 20 pixels, so it may paint 64 x 1048576 =
    // 67108864 pixels.
    allowed_ = budgetInImages * std::max(imagePixels, smallestBudgetedImage);
}

double PaintBudget::coveredPixels(const QRectF& imageRect, const QRectF& imageArea,
                                  double mostPixels) {
    const QRectF covered = imageArea.normalized().intersected(imageRect);
    if (!covered.isValid())
        return 0;
    // Adding one on each side counts partly covered edge pixels: a 10 x 5 box counts as 11 x 6 =
    // 66 pixels.
    double pixels = (covered.width() + 1) * (covered.height() + 1);
    if (mostPixels >= 0 && std::isfinite(mostPixels))
        pixels = std::min(pixels, mostPixels);
    return pixels;
}

double PaintBudget::strokedPixels(const QRectF& imageRect, const QPainterPath& image,
                                  double penWidth) {
    return coveredPixels(
        imageRect, image.controlPointRect().adjusted(-penWidth, -penWidth, penWidth, penWidth),
        controlPolygonLength(image) * (penWidth + 2));
}

bool PaintBudget::spendStroke(const QPainterPath& image, double penWidth) {
    return add(strokedPixels(imageRect_, image, penWidth));
}

bool PaintBudget::spend(const QRectF& imageArea, double mostPixels) {
    return add(coveredPixels(imageRect_, imageArea, mostPixels));
}

bool PaintBudget::add(double pixels) {
    if (spent_)
        return false;
    painted_ += qint64(pixels);
    // Once set, spent_ stays true, so every later call returns false without counting anything
    // more.
    spent_ = painted_ > allowed_;
    return !spent_;
}

QString PaintBudget::exceededDetail() {
    return QStringLiteral("the picture paints its area over and over, more than the engine draws");
}

} // namespace deck::metafile
