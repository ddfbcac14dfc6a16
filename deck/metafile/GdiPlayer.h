#pragma once

#include "../Result.h"
#include "GdiObjects.h"
#include "PaintBudget.h"
#include "RasterOps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <optional>
#include <vector>

namespace deck::metafile {

// Values of GDI settings as metafile records carry them.
namespace gdi {
inline constexpr int mmText = 1;
inline constexpr int mmLoMetric = 2;
inline constexpr int mmHiMetric = 3;
inline constexpr int mmLoEnglish = 4;
inline constexpr int mmHiEnglish = 5;
inline constexpr int mmTwips = 6;
inline constexpr int mmIsotropic = 7;
inline constexpr int mmAnisotropic = 8;

inline constexpr int rgnAnd = 1;
inline constexpr int rgnOr = 2;
inline constexpr int rgnXor = 3;
inline constexpr int rgnDiff = 4;
inline constexpr int rgnCopy = 5;

inline constexpr quint32 etoOpaque = 0x0002;
inline constexpr quint32 etoClipped = 0x0004;

inline constexpr quint32 taUpdateCp = 0x0001;

// Mixing modes of pens and brushes with what is below (SetROP2).
inline constexpr int r2Black = 1;
inline constexpr int r2Not = 6;
inline constexpr int r2XorPen = 7;
inline constexpr int r2NotXorPen = 10;
inline constexpr int r2Nop = 11;
inline constexpr int r2CopyPen = 13;
inline constexpr int r2White = 16;

inline constexpr quint32 ropSrcCopy = 0x00CC0020;
inline constexpr quint32 ropSrcPaint = 0x00EE0086;
inline constexpr quint32 ropSrcAnd = 0x008800C6;
inline constexpr quint32 ropSrcInvert = 0x00660046;
inline constexpr quint32 ropNotSrcCopy = 0x00330008;
inline constexpr quint32 ropPatCopy = 0x00F00021;
inline constexpr quint32 ropPatInvert = 0x005A0049;
inline constexpr quint32 ropDstInvert = 0x00550009;
inline constexpr quint32 ropDstCopy = 0x00AA0029;
inline constexpr quint32 ropBlackness = 0x00000042;
inline constexpr quint32 ropWhiteness = 0x00FF0062;

// COLORREF: red, green and blue bytes, lowest first.
inline QColor colorRef(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The stock objects an EMF names with the high bit of an object index.
GdiObject stockObject(quint32 index);
} // namespace gdi

// The drawing state of a GDI device context that SaveDC keeps and RestoreDC brings back.
struct DcState {
    int mapMode = gdi::mmText;
    QPointF windowOrg;
    QSizeF windowExt{1, 1};
    QPointF viewportOrg;
    QSizeF viewportExt{1, 1};
    QTransform world;

    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    QColor textColor{Qt::black};
    QColor bkColor{Qt::white};
    bool bkOpaque = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint32 textAlign = 0;
    int rop2 = gdi::r2CopyPen;
    bool arcClockwise = false;
    double charExtra = 0;
    QPointF position;
    std::optional<QPainterPath> clip; // image coordinates; none means everything
};

// One string of an ExtTextOut-like record, in logical units.
struct TextRun {
    QPointF reference;
    QString text;
    QList<double> dx; // advance of each UTF-16 unit; empty to use the font's own
    quint32 options = 0;
    QRectF rect;
    bool hasRect = false;
};

enum class ArcKind { Arc, ArcTo, Chord, Pie };

// Plays GDI drawing calls onto a QPainter, the part EMF and WMF have in common: mapping from
// logical units through world transform, window and viewport to the reference device and
// from there onto the image; saved states; pens, brushes and fonts; paths; clipping; text and
// bitmaps. Everything is drawn in image coordinates with the painter's transform left as
// the identity. Without a painter nothing is drawn and the player only measures the logical
// bounds of what would have been drawn.
class GdiPlayer {
public:
    enum class Dialect { Emf, Wmf };

    GdiPlayer(QPainter* painter, Dialect dialect, QRectF imageRect);

    // Where reference-device units land on the image.
    void setDeviceToImage(const QTransform& transform) { deviceToImage_ = transform; }
    const QTransform& deviceToImage() const { return deviceToImage_; }
    // The reference device's resolution, for the metric and English mapping modes.
    void setDevicePixelsPerMillimetre(QSizeF pixels) { pixelsPerMm_ = pixels; }

    DcState& dc() { return dc_; }
    const DcState& dc() const { return dc_; }

    // Mapping from logical units.
    void setMapMode(int mode);
    void setWindowOrg(QPointF origin) { dc_.windowOrg = origin; }
    void setWindowExt(QSizeF extent);
    void setViewportOrg(QPointF origin) { dc_.viewportOrg = origin; }
    void setViewportExt(QSizeF extent);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& transform);
    // MWT_IDENTITY 1, MWT_LEFTMULTIPLY 2, MWT_RIGHTMULTIPLY 3, MWT_SET 4.
    void modifyWorldTransform(const QTransform& transform, int mode);
    QTransform pageTransform() const;
    QTransform logicalToImage() const { return dc_.world * pageTransform() * deviceToImage_; }

    Status saveDc();
    void restoreDc(int which);

    // Objects become part of the state when selected.
    void select(const GdiObject& object);
    void setMiterLimit(double limit) { miterLimit_ = limit; }

    // Figures, in logical units.
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void polyline(const QPolygonF& points);
    void polylineTo(const QPolygonF& points);
    void polyBezier(const QPolygonF& points);
    void polyBezierTo(const QPolygonF& points);
    void polygon(const QPolygonF& points);
    void polyPolygon(const QList<QPolygonF>& polygons);
    void polyPolyline(const QList<QPolygonF>& polylines);
    // PT_MOVETO 6, PT_LINETO 2, PT_BEZIERTO 4, or'ed with PT_CLOSEFIGURE 1.
    void polyDraw(const QPolygonF& points, const QByteArray& types);
    void rectangle(QRectF box);
    void roundRect(QRectF box, QSizeF corner);
    void ellipse(QRectF box);
    void arc(QRectF box, QPointF start, QPointF end, ArcKind kind);
    void angleArc(QPointF center, double radius, double startDegrees, double sweepDegrees);
    void setPixel(QPointF point, QColor color);

    // Path brackets.
    void beginPath();
    void endPath() { inPath_ = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(int mode);

    // Clipping. Regions are in device units for EMF and logical units for WMF.
    void intersectClipRect(QRectF box);
    void excludeClipRect(QRectF box);
    void selectClipRegion(const std::optional<QPainterPath>& region, int mode);
    void offsetClip(QPointF offset);

    void fillRegion(const QPainterPath& region, const GdiBrush& brush);
    void frameRegion(const QPainterPath& region, const GdiBrush& brush, QSizeF stroke);
    void paintRegion(const QPainterPath& region) { fillRegion(region, dc_.brush); }

    void textOut(const TextRun& run);

    // A bitmap stretched from `source` (pixels of `image`) onto `target` (logical units).
    void drawBitmap(QRectF target, const QImage& image, QRectF source, quint32 rop,
                    double opacity = 1.0);
    // A bitmap moved from `source` onto a parallelogram (PlgBlt): the source's top-left,
    // top-right and bottom-left corners land on the three `corners` (logical units).
    void drawBitmapOnto(const QPolygonF& corners, const QImage& image, QRectF source);
    // A raster operation without a source bitmap (PatBlt and friends).
    void patBlt(QRectF target, quint32 rop);
    // A gradient-filled rectangle, from `from` to `to` left to right or top to bottom.
    void gradientRect(QRectF target, QColor from, QColor to, bool vertical);
    void gradientTriangle(const QPolygonF& corners, const QList<QColor>& colors);

    // The bounds of all that was drawn, in reference-device units (measuring mode).
    QRectF measuredBounds() const { return measured_; }
    // Someone else changed the painter's clipping; set it again before drawing.
    void invalidateClip() { clipDirty_ = true; }
    // The pixels the drawing has covered; once they pass the budget nothing more is drawn, and
    // the playback fails. EMF+ records in the same file spend from it too.
    PaintBudget& paintBudget() { return budget_; }

private:
    QTransform regionToImage() const;
    void draw(const QPainterPath& logical, bool fill, bool stroke);
    void paintImagePath(const QPainterPath& image, bool fill, bool stroke);
    QPen strokePen(const QPainterPath& image) const;
    void drawMappedBitmap(const QTransform& sourceToLogical, const QImage& image, QRectF source,
                          quint32 rop, double opacity);
    // The colour-bit mixing of the current SetROP2 mode, if it is one.
    std::optional<ColorBitOp> rop2BitOp() const;
    // Draws with `drawLayer` (image coordinates, within the clipping) onto a layer over
    // `imageArea`, then mixes the layer into the image by `op`.
    template <typename DrawLayer>
    void mixLayer(const QRectF& imageArea, ColorBitOp op, DrawLayer drawLayer);
    void invertArea(const QPainterPath& imageArea);
    void appendToPath(const QPainterPath& logical, bool continueFigure);
    void measure(const QRectF& logical);
    bool applyClip();
    QPen imagePen(const QTransform& logicalToImage) const;
    QBrush imageBrush(const GdiBrush& brush) const;
    void fillImagePath(const QPainterPath& image, const GdiBrush& brush);
    void setClip(std::optional<QPainterPath> clip);
    void combineClip(const QPainterPath& area, int mode);
    QPainterPath arcPath(QRectF box, QPointF start, QPointF end, ArcKind kind) const;

    QPainter* painter_;
    Dialect dialect_;
    QRectF imageRect_;
    QTransform deviceToImage_;
    QSizeF pixelsPerMm_{96 / 25.4, 96 / 25.4};
    DcState dc_;
    std::vector<DcState> saved_;
    double miterLimit_ = 10;

    QPainterPath path_; // image coordinates
    bool inPath_ = false;
    bool figureOpen_ = false;

    // The pixels that colour-bit mixing made opaque where nothing was (see mixColorBits).
    QImage fromNothing_;
    bool clipDirty_ = true;
    qint64 clipWork_ = 0;
    PaintBudget budget_;
    QRectF measured_;
};

} // namespace deck::metafile
