#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

// A small writer of .pptx packages: slides of pictures, text boxes and filled rectangles on a
// blank layout. Enough for the sample presentations; positions and sizes are in EMU.
namespace pptxwriter {

struct Picture {
    QString name; // the shape's name, e.g. "Picture 1"
    QString description;
    QByteArray bytes;
    QString extension; // "jpeg" or "png"
    QRect frame;
    double rotation = 0; // degrees, clockwise
    bool flipHorizontal = false;
    // Crop from each side, in thousandths of a percent of the picture (srcRect).
    int cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
};

struct TextBox {
    QString name;
    QString text;
    QRect frame;
    int pointSize = 28;
};

struct FilledRectangle {
    QString name;
    QRect frame;
    QString rgb; // "1F6FB2"
};

struct Slide {
    QList<FilledRectangle> rectangles; // drawn first, below everything
    QList<TextBox> texts;
    QList<Picture> pictures;
};

struct Deck {
    QString title;
    QList<Slide> slides;
};

// 16:9 slide size.
inline constexpr int slideWidth = 12192000;
inline constexpr int slideHeight = 6858000;

// Writes the deck; false with a reason on failure.
bool write(const Deck& deck, const QString& path, QString* failure);

} // namespace pptxwriter
