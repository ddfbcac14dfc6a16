/*
 * Shows captured pictures in a widget that delegates compositing to a PictureCanvas and paints its
 * image.
 */
#include "PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

QColor PictureBox::backColor() const {
    return palette().color(QPalette::Base);
}

void PictureBox::setPicture(const std::optional<QImage>& picture) {
    if (!picture || picture->isNull())
        return;
    // The back colour is taken from the palette on each picture, so a palette change applies from
    // the next one.
    canvas_.setBackColor(backColor());
    canvas_.setPicture(picture);
    resize(canvas_.image().size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor());
    const QImage image = canvas_.image();
    if (!image.isNull())
        painter.drawImage(0, 0, image);
}
