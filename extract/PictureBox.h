#pragma once

#include "PictureCanvas.h"

#include <QImage>
#include <QWidget>
#include <optional>

// The window's canvas for each captured picture: a picture box that resizes itself to the
// picture and shows it over its back colour, the palette's Base colour.
class PictureBox : public QWidget, public CaptureCanvas {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Gives the box a picture, or nothing; the box keeps its last image when given nothing.
    void setPicture(const std::optional<QImage>& picture) override;
    // The persistent image: the last picture over the back colour (24-bit RGB).
    QImage image() const override { return canvas_.image(); }
    QColor backColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureCanvas canvas_;
};
