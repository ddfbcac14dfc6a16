#include "PictureLayout.h"

#include "../Limits.h"

#include <algorithm>
#include <cmath>

namespace deck::picturelayout {

std::int64_t stretchBudget(std::int64_t devicePixels) {
    return std::min<std::int64_t>(limits::maxOutputPixels,
                                  std::max<std::int64_t>(4 * devicePixels, 1 << 20));
}

double finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

int wholePixels(double value) {
    if (!(value > 0))
        return 1;
    return int(std::clamp(std::round(value), 1.0, maxCoordinate));
}

int roundedCoordinate(double value) {
    return int(std::round(std::clamp(value, -maxCoordinate, maxCoordinate)));
}

Result<Layout> layOut(const Crop& crop, const FillInsets& fill, const QRectF& box) {
    const double fillLeft = finite(fill.left), fillTop = finite(fill.top);
    const double fillRight = finite(fill.right), fillBottom = finite(fill.bottom);
    const QRectF target(box.x() + fillLeft * box.width(), box.y() + fillTop * box.height(),
                        box.width() * (1 - fillLeft - fillRight),
                        box.height() * (1 - fillTop - fillBottom));
    if (!(target.width() > epsilon && target.height() > epsilon))
        return makeError(ErrorCause::NothingToDraw,
                         QStringLiteral("the picture is stretched into an empty area"));

    const double left = finite(crop.left), top = finite(crop.top);
    const double right = finite(crop.right), bottom = finite(crop.bottom);
    const double keptWidth = 1 - left - right;
    const double keptHeight = 1 - top - bottom;
    Layout layout{};
    layout.shownLeft = std::max(left, 0.0);
    layout.shownTop = std::max(top, 0.0);
    layout.shownRight = std::max(right, 0.0);
    layout.shownBottom = std::max(bottom, 0.0);
    const double shownWidth = 1 - layout.shownLeft - layout.shownRight;
    const double shownHeight = 1 - layout.shownTop - layout.shownBottom;
    if (!(keptWidth > epsilon && keptHeight > epsilon && shownWidth > epsilon &&
          shownHeight > epsilon))
        return makeError(ErrorCause::NothingToDraw,
                         QStringLiteral("the picture is cropped away entirely"));

    const double wholeWidth = target.width() / keptWidth;
    const double wholeHeight = target.height() / keptHeight;
    layout.whole = QRectF(target.x() - left * wholeWidth, target.y() - top * wholeHeight,
                          wholeWidth, wholeHeight);
    layout.visible = QRectF(layout.whole.x() + layout.shownLeft * wholeWidth,
                            layout.whole.y() + layout.shownTop * wholeHeight,
                            shownWidth * wholeWidth, shownHeight * wholeHeight);
    return layout;
}

// The pixels [first, last) of a picture `length` pixels long that show when the fractions
// given are cut from its two ends: at least one pixel.
std::pair<int, int> shownSpan(double cutBefore, double cutAfter, int length) {
    int first = std::clamp(int(std::round(cutBefore * length)), 0, length);
    int last = std::clamp(int(std::round((1 - cutAfter) * length)), 0, length);
    if (last <= first) {
        first = std::min(first, length - 1);
        last = first + 1;
    }
    return {first, last};
}

// The part of the decoded picture that shows, on whole source pixels.
QRect shownPixels(const Layout& layout, QSize size) {
    const auto [x0, x1] = shownSpan(layout.shownLeft, layout.shownRight, size.width());
    const auto [y0, y1] = shownSpan(layout.shownTop, layout.shownBottom, size.height());
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The size the whole picture is shown at on the device, so that a raster picture is decoded no
// smaller than what shows of it. Unlike vectorRenderSize this is not held to a budget: a
// picture cropped to a sliver is decoded at its own size, not upscaled.
QSize shownSize(const Layout& layout, double scaleX, double scaleY) {
    auto length = [](double value) {
        return int(std::clamp(std::ceil(value - epsilon), 1.0, maxCoordinate));
    };
    return QSize(length(layout.whole.width() * scaleX), length(layout.whole.height() * scaleY));
}

// The length of the whole picture whose shown part, cut as shownSpan cuts it, is `shown`
// pixels long. Lengths near shown / (1 - cuts) are tried: the shown part grows by at most one
// pixel a step, so one of them usually fits.
std::optional<int> wholeLengthShowing(double cutBefore, double cutAfter, int shown) {
    constexpr int searchedSteps = 8;
    const double estimate = shown / (1 - cutBefore - cutAfter);
    if (!(estimate < maxCoordinate))
        return std::nullopt;
    const int near = int(std::lround(estimate));
    for (int step = 0; step <= searchedSteps; ++step)
        for (const int length : {near + step, near - step}) {
            if (length < 1)
                continue;
            const auto [first, last] = shownSpan(cutBefore, cutAfter, length);
            if (last - first == shown)
                return length;
        }
    return std::nullopt;
}

QSize wholeSizeShowing(const Layout& layout, QSize drawn, QSize shown) {
    const std::optional<int> width =
        wholeLengthShowing(layout.shownLeft, layout.shownRight, drawn.width());
    const std::optional<int> height =
        wholeLengthShowing(layout.shownTop, layout.shownBottom, drawn.height());
    return QSize(width.value_or(shown.width()), height.value_or(shown.height()));
}

QRect roundedPixels(const QRectF& onDevice) {
    const int left = roundedCoordinate(onDevice.left());
    const int top = roundedCoordinate(onDevice.top());
    const int right = std::max(left + 1, roundedCoordinate(onDevice.right()));
    const int bottom = std::max(top + 1, roundedCoordinate(onDevice.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace deck::picturelayout
