#include "MetafileFormats.h"
#include "PaintBudget.h"
#include "PaintMeter.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace deck::metafile {
namespace {

void drawOnto(QSvgRenderer& renderer, QImage& image) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
}

} // namespace

QSize svgDrawSize(QSvgRenderer& renderer, QSize size) {
    PaintMeter meter(size);
    {
        QPainter painter(&meter);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    const double painted = meter.paintedPixels();
    const double allowed = PaintBudget(QRectF(QPointF(0, 0), size)).allowedPixels();
    if (painted <= allowed)
        return size;
    // What each element covers shrinks with the square of the scale.
    const double scale = std::sqrt(allowed / painted);
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

Status renderSvg(const QByteArray& bytes, QImage& image) {
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("SVG picture unreadable"));
    // The view box is stretched onto the whole image, whatever its proportions.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    const QSize drawSize = svgDrawSize(renderer, image.size());
    if (drawSize == image.size()) {
        drawOnto(renderer, image);
        return Nothing{};
    }
    // A drawing that paints its area over and over is drawn smaller, within the paint budget,
    // and stretched onto the image.
    QImage smaller(drawSize, QImage::Format_ARGB32_Premultiplied);
    smaller.fill(Qt::transparent);
    smaller.setDotsPerMeterX(image.dotsPerMeterX());
    smaller.setDotsPerMeterY(image.dotsPerMeterY());
    drawOnto(renderer, smaller);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(image.rect()), smaller);
    return Nothing{};
}

} // namespace deck::metafile
