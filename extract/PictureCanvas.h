#pragma once

#include <QColor>
#include <QImage>
#include <optional>

// Where a captured picture goes before it is written: the canvas takes the picture's size and
// its image is the picture laid over the back colour, so transparent areas show that colour.
// Given nothing, it keeps the image it had.
class CaptureCanvas {
public:
    virtual ~CaptureCanvas() = default;

    virtual void setPicture(const std::optional<QImage>& picture) = 0;
    // The last picture over the back colour (Format_RGB32); null before the first picture.
    virtual QImage image() const = 0;
};

// The canvas without a window: what the command line and the benchmarks use.
class PictureCanvas : public CaptureCanvas {
public:
    explicit PictureCanvas(QColor backColor = Qt::white) : backColor_(backColor) {}

    void setPicture(const std::optional<QImage>& picture) override;
    QImage image() const override { return image_; }

    QColor backColor() const { return backColor_; }
    void setBackColor(QColor color) { backColor_ = color; }

private:
    QColor backColor_;
    QImage image_;
};
