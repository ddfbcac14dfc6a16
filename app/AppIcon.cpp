/*
 * Paints the application icon at any pixel size: everything is drawn on a 256-unit canvas that is
 * scaled to the requested size. The result is a premultiplied ARGB image, or, at 32 pixels and
 * below, an opaque 24-bit copy laid over white. appIcon draws the sizes 32, 48, 128 and 256
 * separately and puts them in one QIcon, so the toolkit can choose the nearest one.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QImage drawAppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All later coordinates are in 256-unit space. At size 48 the factor is 0.1875, so the
    // 196-unit slide comes out about 36.75 pixels wide.
    painter.scale(size / 256.0, size / 256.0);

    // The slide: a white sheet with a blue title bar.
    painter.setPen(QPen(QColor(0x2b, 0x4a, 0x7a), 8));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(16, 40, 196, 150), 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3d, 0x6f, 0xb6));
    painter.drawRect(QRectF(34, 58, 160, 22));

    // The picture, lifted up and to the right: sky, sun and a hill.
    painter.save();
    painter.translate(150, 150);
    painter.rotate(-10);
    const QRectF photo(-70, -62, 140, 112);
    // The shadow is the photo rectangle moved by (8, 10) in translucent black. It is drawn first,
    // so the photo covers all of it but its lower-right edge.
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawRoundedRect(photo.translated(8, 10), 8, 8);
    painter.setPen(QPen(Qt::white, 8));
    painter.setBrush(QColor(0x8e, 0xcf, 0xf5));
    painter.drawRoundedRect(photo, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xc8, 0x2e));
    painter.drawEllipse(QPointF(30, -30), 16, 16);
    QPainterPath hill;
    hill.moveTo(-66, 46);
    hill.cubicTo(-30, -10, 10, 0, 66, 30);
    hill.lineTo(66, 46);
    hill.closeSubpath();
    painter.setBrush(QColor(0x3f, 0xa3, 0x4d));
    painter.drawPath(hill);
    painter.restore();

    // An arrow showing the lift.
    painter.setPen(QPen(QColor(0xe0, 0x5a, 0x1e), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(60, 230), QPointF(110, 180));
    painter.drawLine(QPointF(110, 180), QPointF(80, 182));
    painter.drawLine(QPointF(110, 180), QPointF(108, 210));
    // The painter has to be ended before the finished image is drawn onto the opaque copy below.
    painter.end();

    if (size <= 32) {
        // The smallest image has 24 bits: no alpha, laid over white.
        QImage opaque(size, size, QImage::Format_RGB888);
        opaque.fill(Qt::white);
        QPainter over(&opaque);
        over.drawImage(0, 0, image);
        over.end();
        return opaque;
    }
    return image;
}

QIcon appIcon() {
    QIcon icon;
    // Each size is painted at its own resolution rather than scaled down from the 256 image, and
    // size 32 comes back in the 24-bit form.
    for (const int size : {32, 48, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawAppIconImage(size)));
    return icon;
}
