#include "PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

QColor PictureBox::backColor() const { return palette().color(QPalette::Base); }

void PictureBox::setPicture(const std::optional<QImage>& picture) {
    if (!picture || picture->isNull())
        return;
    QImage canvas(picture->size(), QImage::Format_RGB32);
    canvas.fill(backColor());
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, *picture);
    }
    image_ = canvas;
    resize(image_.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor());
    if (!image_.isNull())
        painter.drawImage(0, 0, image_);
}
