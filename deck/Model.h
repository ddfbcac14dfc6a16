#pragma once

#include "Colour.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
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

// sniffPictureFormat looks at no more than this many first bytes.
inline constexpr qsizetype sniffedPrefixBytes = 4096;

// Whether a reader keeps the bytes of the pictures it reads, or only checks them: a checked
// picture has the format a kept one has and fails exactly where a kept one fails (the bytes are
// unpacked and checked all the same), but its bytes are dropped and stay empty. Listing shapes
// needs no more.
enum class PictureBytes { Keep, CheckOnly };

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

// ---- The picture's colour effects, the shape's fill behind it and the geometry around it ----

// One colour effect on a picture, its colours already resolved (alpha kept in the colour).
// Effects apply in the order the file lists them.
struct ColourEffect {
    enum class Kind {
        AlphaModFix,   // amount: alpha multiplied by it
        AlphaInverse,  // alpha inverted; first: the colour given to the pixels
        BiLevel,       // amount: luminance threshold; pixels black or white
        ColourChange,  // first made into second; useAlpha: the match takes alpha into account
        ColourReplace, // every pixel takes first's colour, keeping its own alpha
        Duotone,       // luminance blends first (dark) to second (light)
        Grayscale,
        HueSaturationLuminance, // amount: hue turn in degrees; second/third: sat and lum shifts
        BrightnessContrast,     // amount: brightness, second: contrast, both -1 ... 1
        Tint,                   // amount: hue in degrees, second: amount of tint -1 ... 1
        Saturation,             // amount: saturation factor (1 keeps it)
        Temperature,            // amount: colour temperature in kelvin (6500 keeps it)
    };
    Kind kind = Kind::Grayscale;
    Colour first;
    Colour second;
    double amount = 0;
    double secondAmount = 0;
    double thirdAmount = 0;
    bool useAlpha = true;
};

struct GradientStop {
    double position = 0; // 0 ... 1
    Colour colour;
};

// The shape's own fill, shown through the transparent parts of its picture.
struct ShapeFill {
    enum class Kind { None, Solid, LinearGradient, RadialGradient, Pattern };
    Kind kind = Kind::None;
    Colour colour;                   // solid; pattern foreground
    Colour background;               // pattern background
    QString pattern;                 // preset pattern name ("pct50", "horz", ...)
    std::vector<GradientStop> stops; // gradients, by position
    double angleDegrees = 0;         // linear gradients, clockwise from left-to-right
};

// How a picture fill repeats instead of stretching (a:tile).
struct TileFill {
    double offsetX = 0; // pixels
    double offsetY = 0;
    double scaleX = 1;
    double scaleY = 1;
    bool flipX = false; // every other tile mirrored
    bool flipY = false;
    QString alignment = QStringLiteral("tl"); // tl, t, tr, l, ctr, r, bl, b, br
};

// A guide of a geometry: its name and its formula ("*/ w adj 100000").
struct GeometryGuide {
    QString name;
    QString formula;
};

// One command of a geometry path; its arguments are guide names or numbers.
struct GeometryCommand {
    enum class Kind { MoveTo, LineTo, ArcTo, CubicTo, QuadTo, Close };
    Kind kind = Kind::MoveTo;
    // Points as x, y pairs; for ArcTo: wR, hR, stAng, swAng.
    std::vector<QString> arguments;
};

struct GeometryPath {
    double width = 0; // the path's own coordinate space; 0 means the shape's
    double height = 0;
    bool filled = true;
    std::vector<GeometryCommand> commands;
};

// The outline of a shape: a preset by name with its adjustments, or custom guides and paths.
// No preset and no paths, or the "rect" preset, is the shape's box.
struct ShapeGeometry {
    QString preset;
    std::vector<GeometryGuide> adjustments; // a:avLst
    std::vector<GeometryGuide> guides;      // a:gdLst of a custom geometry
    std::vector<GeometryPath> paths;        // a:pathLst of a custom geometry
};

// ---- end of colour effects, fill and geometry ----

// ---- Outline and effects drawn around a shape's picture ----------------------------------
// Lengths are pixels at 96 dpi, angles degrees clockwise from the x axis, colours carry alpha
// (opaque black unless set).

// Dash patterns of an outline; Custom takes ShapeOutline::customDash.
enum class LineDash {
    Solid,
    Dot,
    Dash,
    LongDash,
    DashDot,
    LongDashDot,
    LongDashDotDot,
    SystemDash,
    SystemDot,
    SystemDashDot,
    SystemDashDotDot,
    Custom
};
// Compound lines: one line, or two or three parallel lines sharing the outline's width.
enum class LineCompound { Single, Double, ThickThin, ThinThick, Triple };
enum class LineJoin { Round, Bevel, Miter };
enum class LineCap { Flat, Round, Square };

// The shape's line, centred on the edge of its box (half of it outside).
struct ShapeOutline {
    double width = 0;
    Colour colour;
    LineDash dash = LineDash::Solid;
    // Dash and space lengths in multiples of the line's width, alternating, for Custom.
    std::vector<double> customDash;
    LineCompound compound = LineCompound::Single;
    LineJoin join = LineJoin::Round;
    double miterLimit = 8; // in multiples of half the line's width
    LineCap cap = LineCap::Flat;
};

// Where a scaled shadow or reflection is anchored on the shape's box.
enum class EffectAlign {
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// A copy of the shape's outline behind it: scaled about `align`, moved by `distance` towards
// `direction` and blurred by `blur`.
struct ShadowEffect {
    double blur = 0;
    double distance = 0;
    double direction = 0;
    double scaleX = 1;
    double scaleY = 1;
    EffectAlign align = EffectAlign::Bottom;
    Colour colour;
};

// A soft halo of `colour` reaching `radius` beyond the shape's outline.
struct GlowEffect {
    double radius = 0;
    Colour colour;
};

// A mirrored copy of the shape that fades from startAlpha at startPosition to endAlpha at
// endPosition (fractions of its height), blurred by `blur`, moved by `distance` towards
// `direction`, scaled about `align`.
struct ReflectionEffect {
    double blur = 0;
    double startAlpha = 1;
    double startPosition = 0;
    double endAlpha = 0;
    double endPosition = 1;
    double distance = 0;
    double direction = 90;
    double scaleX = 1;
    double scaleY = -1;
    EffectAlign align = EffectAlign::Bottom;
};

struct ShapeEffects {
    std::optional<ShadowEffect> outerShadow;
    std::optional<GlowEffect> glow;
    std::optional<double> softEdgeRadius; // the edge fades out over this width
    std::optional<ReflectionEffect> reflection;
    bool any() const { return outerShadow || glow || softEdgeRadius || reflection; }
};
// ---- end of outline and effects -------------------------------------------------------------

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
    std::vector<ColourEffect> colourEffects; // on the picture, in order
    ShapeFill shapeFill;                     // behind the picture
    std::optional<TileFill> tile;            // the picture repeats instead of stretching
    ShapeGeometry geometry;                  // clips picture and fill

    // The line around the shape's box (none when absent) and the effects around the shape.
    std::optional<ShapeOutline> outline;
    ShapeEffects effects;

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
