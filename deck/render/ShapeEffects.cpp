/*
 * Draws a shape's rendered content, with its effects, onto a transparent canvas grown by the
 * margins. When soft edges are asked for, a faded copy of the content is made first. That copy is
 * what the shadow, glow and reflection are built from, and what is drawn over them. Each effect is
 * built on its own canvas-sized layer and composited in order: shadow, glow, reflection, then the
 * content at the margins' top-left. Canvas-sized layers let blurs spread into the margins in one
 * shared coordinate space.
 */
#include "ShapeEffects.h"

#include "ChannelBlur.h"
#include "EffectPlacement.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace deck {

namespace {

// Maps the content's box onto its scaled and moved copy (a shadow, a reflection).
QTransform transformOf(const CopyPlacement& placement) {
    // The transform moves a point by minus the anchor, scales it, then adds the anchor plus the
    // offset. With anchor (10, 0), scale (1, -1) and offset (0, 20), point (10, 5) goes to (0, 5),
    // then (0, -5), then (10, 15).
    QTransform transform;
    transform.translate(placement.anchor.x() + placement.offset.x(),
                        placement.anchor.y() + placement.offset.y());
    transform.scale(placement.scaleX, placement.scaleY);
    transform.translate(-placement.anchor.x(), -placement.anchor.y());
    return transform;
}

// A premultiplied pixel keeping `keep` 255ths of itself.
QRgb faded(QRgb pixel, int keep) {
    // Since the pixel is premultiplied, scaling all four channels alike fades it without shifting
    // its colour; keep 255 leaves it unchanged and 0 clears it.
    return qRgba(qRed(pixel) * keep / 255, qGreen(pixel) * keep / 255, qBlue(pixel) * keep / 255,
                 qAlpha(pixel) * keep / 255);
}

QImage alphaOf(const QImage& content) {
    return content.convertToFormat(QImage::Format_Alpha8);
}

// A layer of `colour` wherever `alpha` covers, premultiplied.
QImage colouredLayer(const QImage& alpha, const Colour& colour) {
    QImage layer(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    const int colourAlpha = colour.alpha8();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            // The content's coverage is combined with the colour's own alpha: coverage 255 with
            // colour alpha 128 gives a = 128, so a red of 200 becomes 200 * 128 / 255 = 100.
            const int a = in[x] * colourAlpha / 255;
            out[x] = qRgba(colour.red8() * a / 255, colour.green8() * a / 255,
                           colour.blue8() * a / 255, a);
        }
    }
    return layer;
}

// Fades the content's edges: a pixel at the outline keeps nothing, one `radius` inside keeps
// all. The blurred coverage is one half at the edge and whole `radius` inside.
void fadeEdges(QImage& content, double radius) {
    QImage coverage = alphaOf(content);
    if (coverage.isNull())
        return;
    blurImage(coverage, radius);
    for (int y = 0; y < content.height(); ++y) {
        const uchar* blurred = coverage.constScanLine(y);
        auto* pixels = reinterpret_cast<QRgb*>(content.scanLine(y));
        for (int x = 0; x < content.width(); ++x) {
            // Blurred coverage of 128 keeps 1 and 255 keeps all; anything at or below half keeps
            // nothing, so the fade ends exactly at the outline.
            pixels[x] = faded(pixels[x], std::clamp(2 * int(blurred[x]) - 255, 0, 255));
        }
    }
}

void drawShadow(QPainter& painter, const QImage& content, const ShadowEffect& shadow, QPoint origin,
                QSize canvasSize) {
    // The layer is canvas-sized so that the blur can spread into the margins.
    QImage alpha(canvasSize, QImage::Format_Alpha8);
    if (alpha.isNull())
        return;
    alpha.fill(0);
    const QRectF box(QPointF(origin), QSizeF(content.size()));
    {
        QPainter onAlpha(&alpha);
        onAlpha.setRenderHint(QPainter::SmoothPixmapTransform, true);
        onAlpha.setTransform(transformOf(shadowPlacement(box, shadow)));
        // Only coverage survives drawing onto an Alpha8 image; the colour comes later from
        // colouredLayer.
        onAlpha.drawImage(origin, content);
    }
    blurImage(alpha, effectLength(shadow.blur));
    painter.drawImage(QPoint(0, 0), colouredLayer(alpha, shadow.colour));
}

// A halo that is whole at the outline and gone `radius` beyond it.
void drawGlow(QPainter& painter, const QImage& content, const GlowEffect& glow, QPoint origin,
              QSize canvasSize) {
    QImage alpha(canvasSize, QImage::Format_Alpha8);
    if (alpha.isNull())
        return;
    alpha.fill(0);
    {
        QPainter onAlpha(&alpha);
        onAlpha.drawImage(origin, content);
    }
    blurImage(alpha, effectLength(glow.radius));
    // Doubling makes the blurred coverage, about half at the outline, whole there, while values
    // above 127 clamp at 255.
    for (int y = 0; y < alpha.height(); ++y) {
        uchar* line = alpha.scanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = uchar(std::min(255, 2 * int(line[x])));
    }
    painter.drawImage(QPoint(0, 0), colouredLayer(alpha, glow.colour));
}

double fraction(double value, double fallback) {
    // A value that is not finite takes the fallback, and any other value is held to [0, 1].
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : fallback;
}

void drawReflection(QPainter& painter, const QImage& content, const ReflectionEffect& reflection,
                    QPoint origin, QSize canvasSize) {
    QImage layer(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    const QRectF box(QPointF(origin), QSizeF(content.size()));
    const QTransform transform = transformOf(reflectionPlacement(box, reflection));
    {
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::SmoothPixmapTransform, true);
        onLayer.setTransform(transform);
        onLayer.drawImage(origin, content);
    }
    // The copy is blurred before the fade, so the fade also applies to what the blur spread.
    blurImage(layer, effectLength(reflection.blur));

    // The fade runs down the copy from its edge next to the shape.
    const QRectF copy = transform.mapRect(box);
    const double startAlpha = fraction(reflection.startAlpha, 1);
    const double endAlpha = fraction(reflection.endAlpha, 0);
    const double startPosition = fraction(reflection.startPosition, 0);
    const double endPosition = fraction(reflection.endPosition, 1);
    for (int y = 0; y < layer.height(); ++y) {
        // This is the row centre's place down the copy. With the copy's top at 100 and its height
        // 50, row 124 gives (124.5 - 100) / 50 = 0.49; a copy with no height puts every row at 1.
        const double position = copy.height() > 0 ? (y + 0.5 - copy.top()) / copy.height() : 1.0;
        double alpha = 0;
        // Rows at or above startPosition keep startAlpha, rows up to endPosition interpolate, and
        // rows beyond keep nothing. With positions 0 to 1 and alphas 1 to 0, position 0.49 gives
        // 0.51, which rounds to keep 130.
        if (position <= startPosition)
            alpha = startAlpha;
        else if (position <= endPosition && endPosition > startPosition)
            alpha = startAlpha + (endAlpha - startAlpha) * (position - startPosition) /
                                     (endPosition - startPosition);
        const int keep = int(std::lround(alpha * 255));
        auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            pixels[x] = faded(pixels[x], keep);
    }
    painter.drawImage(QPoint(0, 0), layer);
}

} // namespace

QImage withEffects(const QImage& content, const ShapeEffects& effects, const QMargins& margins) {
    QImage shape = content;
    // Soft edges apply only with a positive length. They fade a copy, so the caller's content is
    // left as it is.
    if (effects.softEdgeRadius && effectLength(*effects.softEdgeRadius) > 0) {
        shape = content.copy();
        if (shape.isNull())
            return shape;
        fadeEdges(shape, effectLength(*effects.softEdgeRadius));
    }
    // grownBy adds each margin on its own side: a 100 by 50 content with margins of 10 gives a 120
    // by 70 canvas.
    const QSize canvasSize = content.size().grownBy(margins);
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::transparent);
    const QPoint origin(margins.left(), margins.top());
    QPainter painter(&canvas);
    if (effects.outerShadow)
        drawShadow(painter, shape, *effects.outerShadow, origin, canvasSize);
    if (effects.glow)
        drawGlow(painter, shape, *effects.glow, origin, canvasSize);
    if (effects.reflection)
        drawReflection(painter, shape, *effects.reflection, origin, canvasSize);
    painter.drawImage(origin, shape);
    // Painting ends here, before the canvas is returned.
    painter.end();
    return canvas;
}

} // namespace deck
