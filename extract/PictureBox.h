#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

// The canvas that receives each captured picture. It takes the picture's size and its image
// is the picture laid over the back colour, so transparent areas show that colour.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Gives the box a picture, or nothing; the box keeps its last image when given nothing.
    void setPicture(const std::optional<QImage>& picture);
    // The persistent image: the last picture over the back colour (24-bit RGB).
    QImage image() const { return image_; }
    QColor backColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
