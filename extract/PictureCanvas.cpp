#include "PictureCanvas.h"

#include <QPainter>

void PictureCanvas::setPicture(const std::optional<QImage>& picture) {
    if (!picture || picture->isNull())
        return;
    QImage canvas(picture->size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return; // no memory for a canvas of that size: keep the last image
    canvas.fill(backColor_);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, *picture);
    }
    image_ = std::move(canvas);
}
