#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace deck {

// The kinds of picture data the engine knows by their bytes.
enum class PictureFormat { None, Png, Jpeg, Gif, Bmp, Tiff, Emf, Wmf, Pict, Svg };

// Short lower-case name of a format as the command line prints it ("png", ..., "-" for None).
QString formatName(PictureFormat format);

// The usual file name extension of a format, without the dot: "png", "jpg", "gif", "bmp",
// "tif", "emf", "wmf", "pict", "svg"; "bin" for None.
QString fileExtension(PictureFormat format);

// Tells a picture's format from its first bytes; None when the bytes are no known kind.
PictureFormat sniffPictureFormat(const QByteArray& bytes);

// The bytes of one embedded picture, shared by every shape that shows it.
struct PictureData {
    PictureFormat format = PictureFormat::None;
    QByteArray bytes;
    // A raster stand-in shipped beside a vector picture (the PNG beside an SVG); may be empty.
    std::shared_ptr<const PictureData> fallback;
};

// Part of the picture that the shape shows, as fractions of the picture's width and
// height cut from each edge. Negative values add empty space on that edge.
struct Crop {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Where the cropped picture is stretched inside the shape's box, as fractions of the box
// inset from each edge (a:fillRect); zero everywhere means the whole box.
using FillInsets = Crop;

struct Shape {
    // The shape's name as the application reports it (stored, or made from its kind).
    QString name;
    // True when the file stores no name and the reader made one from the kind and the shape id
    // (binary presentations: most of their shapes carry no stored name).
    bool nameGenerated = false;
    // What kind of shape this is, for messages and for naming ("Picture", "Group", ...).
    QString kind;
    // The shape's box in pixels at 96 dpi, before rotation, in its parent's coordinate space
    // (the slide's for top-level shapes, the group's child space for members).
    QRectF bounds;
    bool hasBounds = false;
    double rotationDegrees = 0; // clockwise
    bool flipHorizontal = false;
    bool flipVertical = false;

    // The picture the shape shows (a picture frame's picture, or a picture fill).
    std::shared_ptr<const PictureData> picture;
    Crop crop;
    FillInsets fill;
    // Why the shape has no picture to draw, when it refers to one that cannot be had
    // (a linked picture, a missing part). Empty when there is nothing to explain.
    QString pictureProblem;
    bool pictureLinked = false;

    // Members of a group, drawn in the group's child coordinate space.
    std::vector<Shape> children;
    QRectF childSpace; // chOff/chExt of a group; members' bounds are in this space
    bool isGroup = false;
};

// Whether the shape itself shows a picture: a picture frame, or a shape filled with a picture,
// whether or not the picture can be had (a linked or missing one counts, so that it can be
// reported). A group shows none itself; its members may.
bool showsPicture(const Shape& shape);

struct Slide {
    std::vector<Shape> shapes;
};

struct Document {
    QString path;
    std::vector<Slide> slides;
};

} // namespace deck
