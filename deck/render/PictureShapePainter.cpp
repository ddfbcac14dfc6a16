/*
 * Draws a picture shape by painting the shape's fill and then its picture (stretched or tiled),
 * both cut to the outline of the shape's geometry. When the geometry gives no outline, the content
 * goes straight onto the painter over the plain box. Otherwise the content is drawn onto a
 * transparent layer that covers the outline's bounds within the device. An antialiased mask of the
 * outline, drawn in the same layer space, then trims the layer before it is copied onto the
 * device.
 */
#include "PictureShapePainter.h"

#include "GeometryOutline.h"
#include "PicturePainter.h"
#include "ShapeFillPainter.h"
#include "TilePainter.h"

#include <QPaintDevice>

namespace deck {

namespace {

Status paintContent(QPainter& painter, const Shape& shape, const QPainterPath& area,
                    const QRectF& box, const QTransform& toDevice, PictureCache& cache) {
    // The fill goes down first so that the picture lies over it; `area` limits it to the outline
    // or the box.
    paintShapeFill(painter, shape.shapeFill, area, box, toDevice);
    // A tiled shape takes the tiling path, which is not given the fill insets.
    if (shape.tile)
        return paintTiledPicture(painter, *shape.picture, shape.crop, shape.colourEffects,
                                 *shape.tile, box, toDevice, cache);
    return paintPicture(painter, *shape.picture, shape.crop, shape.fill, box, toDevice, cache,
                        shape.colourEffects);
}

} // namespace

Status paintPictureShape(QPainter& painter, const Shape& shape, const QRectF& box,
                         const QTransform& toDevice, PictureCache& cache) {
    const std::optional<QPainterPath> outline = geometryOutline(shape.geometry, box);
    if (!outline) {
        QPainterPath whole;
        whole.addRect(box);
        return paintContent(painter, shape, whole, box, toDevice, cache);
    }

    // Drawn on a layer over the outline's part of the device, then cut out with the outline.
    const QPaintDevice* device = painter.device();
    // toAlignedRect rounds the bounds outward to whole pixels. Intersecting with the device means
    // an outline wholly off the device leaves an empty area, and nothing is drawn.
    const QRect area = toDevice.map(*outline).boundingRect().toAlignedRect() &
                       QRect(0, 0, device->width(), device->height());
    if (area.isEmpty())
        return Nothing{};
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    // The outline as coverage, smooth at its edge: it keeps the layer's pixels inside.
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (layer.isNull() || mask.isNull())
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("there is not enough memory to cut the picture to the "
                                        "shape's outline"));
    layer.fill(Qt::transparent);
    mask.fill(Qt::transparent);
    // This shifts device space so that the area's top-left becomes the layer's origin: with an
    // area at (120, 40), device point (120, 40) maps to (0, 0).
    const QTransform toLayer = toDevice * QTransform::fromTranslate(-area.x(), -area.y());
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setTransform(toLayer);
        maskPainter.fillPath(*outline, Qt::black);
    }
    {
        QPainter layerPainter(&layer);
        // On failure the layer is dropped before it reaches the device, so nothing of the shape is
        // drawn.
        if (Status drawn = paintContent(layerPainter, shape, *outline, box, toLayer, cache);
            !drawn.ok())
            return drawn;
        layerPainter.resetTransform();
        // DestinationIn scales each layer pixel by the mask's coverage, so pixels outside the
        // outline become transparent and edge pixels partly so.
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layerPainter.drawImage(0, 0, mask);
    }
    painter.save();
    // The layer is already in device pixels offset by the area, so it is placed without the
    // caller's transform.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
    return Nothing{};
}

} // namespace deck
