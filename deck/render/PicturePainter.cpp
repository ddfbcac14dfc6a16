#include "PicturePainter.h"

#include "../Limits.h"
#include "BlipEffects.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace deck {

namespace {

constexpr double epsilon = 1e-9;
// Largest coordinate kept when device positions are rounded to whole pixels.
constexpr double maxCoordinate = 1e9;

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

int signOf(double value) {
    return value > epsilon ? 1 : (value < -epsilon ? -1 : 0);
}

// Where the picture goes inside the box, in the box's space, and which part of it shows.
struct Layout {
    QRectF visible;   // the shown part of the picture, in box space
    QRectF whole;     // the whole picture as cropping places it, in box space
    double shownLeft; // fractions of the picture cut from each edge (never negative)
    double shownTop;
    double shownRight;
    double shownBottom;
};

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

// The size at which a vector picture is drawn so that its shown part has the resolution of the
// device, within `budget` pixels: a picture cropped to a sliver or stretched far past the device
// would otherwise be drawn at the engine's bound on drawn pixels, each of its records filling
// hundreds of megabytes that are never shown.
QSize vectorRenderSize(const Layout& layout, double scaleX, double scaleY, std::int64_t budget) {
    double width = std::max(1.0, layout.whole.width() * scaleX);
    double height = std::max(1.0, layout.whole.height() * scaleY);
    const double pixels = width * height;
    if (pixels > double(budget)) {
        const double shrink = std::sqrt(double(budget) / pixels);
        width = std::max(1.0, width * shrink);
        height = std::max(1.0, height * shrink);
        // A sliver keeps one pixel across; its length gives way instead.
        if (width * height > double(budget)) {
            if (width > height)
                width = std::max(1.0, double(budget) / height);
            else
                height = std::max(1.0, double(budget) / width);
        }
    }
    return QSize(wholePixels(std::floor(width)), wholePixels(std::floor(height)));
}

// Copies larger than this are drawn straight from the decoded picture through the painter's
// smooth transformation, not through a stretched copy of it: such a copy is as large as the
// canvas, and the decoder has already brought the picture near that size.
constexpr std::int64_t directDrawPixels = 16LL * 1000 * 1000;

void drawDirect(QPainter& painter, const QImage& decoded, const QRect& shown, const QRectF& visible,
                const QTransform& toDevice) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toDevice);
    painter.drawImage(visible, decoded, QRectF(shown));
    painter.restore();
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

// Device pixels covered by a rectangle of the box's space drawn upright, its edges rounded.
QRect uprightTarget(const QRectF& visible, const QTransform& toDevice) {
    const QRectF onDevice = toDevice.mapRect(visible);
    const int left = roundedCoordinate(onDevice.left());
    const int top = roundedCoordinate(onDevice.top());
    const int right = std::max(left + 1, roundedCoordinate(onDevice.right()));
    const int bottom = std::max(top + 1, roundedCoordinate(onDevice.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

bool turnsAQuarter(const QTransform& toDevice) {
    return std::abs(toDevice.m11()) < epsilon;
}

// Turns an image by the right-angle mapping whose matrix has the signs given (flips, quarter
// turns and their mixes), moving whole pixels only. Mirroring works in place where the image
// is not shared, so that a large picture is not held twice.
QImage orientExactly(QImage image, int m11, int m12, int m21, int m22) {
    if (m12 == 0 && m21 == 0)
        return std::move(image).mirrored(m11 < 0, m22 < 0);
    // A quarter turn clockwise maps x to -y... (m12 = 1, m21 = -1); the other two quarter-turn
    // cases are that turn followed by a left-right mirror.
    QImage turned = image.transformed(QTransform().rotate(m12 > 0 ? 90 : 270));
    return m21 == m12 ? std::move(turned).mirrored(true, false) : turned;
}

bool keepsRightAngles(const QTransform& t) {
    return (std::abs(t.m12()) < epsilon && std::abs(t.m21()) < epsilon) ||
           (std::abs(t.m11()) < epsilon && std::abs(t.m22()) < epsilon);
}

// Pixels a stretched copy of the picture may have before drawing: a few times the device.
std::int64_t stretchBudget(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const std::int64_t devicePixels = std::int64_t(device->width()) * device->height();
    return std::min<std::int64_t>(limits::maxOutputPixels,
                                  std::max<std::int64_t>(4 * devicePixels, 1 << 20));
}

void drawTransformed(QPainter& painter, const QImage& shown, const QRectF& visible,
                     const QTransform& toDevice, double scaleX, double scaleY) {
    QImage source = shown;
    const int width = wholePixels(visible.width() * scaleX);
    const int height = wholePixels(visible.height() * scaleY);
    if (std::int64_t(width) * height <= stretchBudget(painter) &&
        source.size() != QSize(width, height))
        source = shown.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QTransform placement = QTransform::fromScale(visible.width() / source.width(),
                                                       visible.height() / source.height()) *
                                 QTransform::fromTranslate(visible.x(), visible.y()) * toDevice;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(placement);
    painter.drawImage(QPointF(0, 0), source);
    painter.restore();
}

void drawUpright(QPainter& painter, const QImage& shown, const QRectF& visible,
                 const QTransform& toDevice, double scaleX, double scaleY) {
    const QRect target = uprightTarget(visible, toDevice);

    const QPaintDevice* device = painter.device();
    if (!target.intersects(QRect(0, 0, device->width(), device->height())))
        return;
    if (std::int64_t(target.width()) * target.height() > stretchBudget(painter)) {
        drawTransformed(painter, shown, visible, toDevice, scaleX, scaleY);
        return;
    }

    const QSize stretched = turnsAQuarter(toDevice) ? target.size().transposed() : target.size();
    QImage scaled = shown.size() == stretched
                        ? shown
                        : shown.scaled(stretched, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage oriented =
        orientExactly(std::move(scaled), signOf(toDevice.m11()), signOf(toDevice.m12()),
                      signOf(toDevice.m21()), signOf(toDevice.m22()));
    painter.save();
    painter.resetTransform();
    painter.drawImage(target.topLeft(), oriented);
    painter.restore();
}

// The size a raster picture is asked for at. A copy drawn upright places the shown part at
// whole device pixels: the whole picture is asked for at the size whose shown part is exactly
// that many pixels, so that the decoder's reduced picture is drawn as it is, not resampled a
// second time. Other copies ask for the size the whole picture is shown at.
QSize decodedSize(const QPainter& painter, const Layout& layout, const QTransform& toDevice,
                  double scaleX, double scaleY) {
    const QSize shown = shownSize(layout, scaleX, scaleY);
    if (!keepsRightAngles(toDevice))
        return shown;
    const QRect target = uprightTarget(layout.visible, toDevice);
    if (std::int64_t(target.width()) * target.height() > stretchBudget(painter))
        return shown;
    const QSize drawn = turnsAQuarter(toDevice) ? target.size().transposed() : target.size();
    const std::optional<int> width =
        wholeLengthShowing(layout.shownLeft, layout.shownRight, drawn.width());
    const std::optional<int> height =
        wholeLengthShowing(layout.shownTop, layout.shownBottom, drawn.height());
    return QSize(width.value_or(shown.width()), height.value_or(shown.height()));
}

} // namespace

Status paintPicture(QPainter& painter, const PictureData& picture, const Crop& crop,
                    const FillInsets& fill, const QRectF& box, const QTransform& toDevice,
                    PictureCache& cache, const std::vector<ColourEffect>& effects) {
    const Result<Layout> layout = layOut(crop, fill, box);
    if (!layout.ok())
        return layout.error();

    const double scaleX = std::hypot(toDevice.m11(), toDevice.m12());
    const double scaleY = std::hypot(toDevice.m21(), toDevice.m22());
    if (!(scaleX > epsilon && scaleY > epsilon) || !std::isfinite(scaleX * scaleY))
        return makeError(ErrorCause::NothingToDraw, QStringLiteral("the shape has no area"));

    const QRectF onDevice = toDevice.mapRect(layout->visible);
    // A very large copy without colour effects is drawn straight from the decoded picture: no
    // cropped copy of canvas size is held beside it.
    const bool direct =
        effects.empty() && onDevice.width() * onDevice.height() > double(directDrawPixels);
    const Result<QImage> decoded = cache.decoded(
        picture, PictureSize{vectorRenderSize(*layout, scaleX, scaleY, stretchBudget(painter)),
                             direct ? shownSize(*layout, scaleX, scaleY)
                                    : decodedSize(painter, *layout, toDevice, scaleX, scaleY)});
    if (!decoded.ok())
        return decoded.error();

    const QRect pixels = shownPixels(*layout, decoded->size());
    if (direct) {
        drawDirect(painter, *decoded, pixels, layout->visible, toDevice);
        return Nothing{};
    }
    const QImage shown =
        withColourEffects(pixels == decoded->rect() ? *decoded : decoded->copy(pixels), effects);
    if (shown.isNull())
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("there is not enough memory to crop the picture"));

    if (keepsRightAngles(toDevice))
        drawUpright(painter, shown, layout->visible, toDevice, scaleX, scaleY);
    else
        drawTransformed(painter, shown, layout->visible, toDevice, scaleX, scaleY);
    return Nothing{};
}

} // namespace deck
