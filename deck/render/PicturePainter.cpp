#include "PicturePainter.h"

#include "BlipEffects.h"
#include "PictureLayout.h"
#include "RasterImage.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace deck {

namespace {

using namespace picturelayout;

int signOf(double value) {
    return value > epsilon ? 1 : (value < -epsilon ? -1 : 0);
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

void drawDirect(QPainter& painter, const QImage& decoded, const QRect& shown, const QRectF& visible,
                const QTransform& toDevice) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toDevice);
    painter.drawImage(visible, decoded, QRectF(shown));
    painter.restore();
}

// Device pixels covered by a rectangle of the box's space drawn upright, its edges rounded.
QRect uprightTarget(const QRectF& visible, const QTransform& toDevice) {
    return roundedPixels(toDevice.mapRect(visible));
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
    return picturelayout::stretchBudget(std::int64_t(device->width()) * device->height());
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
    QImage scaled = shown.size() == stretched ? shown : scaledSmoothly(shown, stretched);
    if (scaled.isNull())
        return;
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
    return wholeSizeShowing(layout, drawn, shown);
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
