/*
 * Plays GDI drawing records onto a QPainter. A device context (dc_) holds the pen, brush, font,
 * mappings, clip, mix mode and current position, and saveDc and restoreDc push and pop copies of
 * it. Logical coordinates reach image pixels through the world transform, the page transform that
 * pageTransform builds from the map mode, and the device mapping. Between beginPath and the calls
 * that end a path, shapes collect in path_ in image coordinates instead of being painted. Clip
 * changes only mark clipDirty_, and applyClip hands the clip to the painter before the next paint.
 * With no painter, every drawing call only grows measured_.
 */
#include "GdiPlayer.h"

#include "FontFamilies.h"
#include "TextEncoding.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace deck::metafile {

namespace {

// SaveDC without RestoreDC is common in sloppy files; beyond this depth it is an error.
constexpr qsizetype maxSaveDepth = 4096;
// Dashing a stroke costs time for each dash: longer ones are drawn solid.
constexpr double maxDashesPerStroke = 200000;
// Clipping areas are kept simpler than this many path elements, and all combining of them
// together below this much work (counted in path elements).
constexpr int maxClipElements = 4096;
// Compared with clipWork_, the running total that combineClip adds to on each call.
constexpr qint64 maxClipWork = 200000;
// Glyphs are drawn no larger than this many pixels.
constexpr double maxTextPixels = 20000;

// The length of the mapped unit vector along one axis, which is that axis's scale with any
// rotation included. For example, a 90° rotation with scale 2 gives 2 for both axes.
double axisScale(const QTransform& t, bool yAxis) {
    return yAxis ? std::hypot(t.m21(), t.m22()) : std::hypot(t.m11(), t.m12());
}

// Guards the stored world transform and bitmap mappings against NaN or infinite entries.
bool finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Normalised so that a box given with right < left or bottom < top still gives a positive
// rectangle.
QPainterPath rectPath(const QRectF& box) {
    QPainterPath path;
    path.addRect(box.normalized());
    return path;
}

// Dark pattern pixels (grey below 128) take the foreground colour and all others the background.
// imageBrush passes the text and background colours.
QImage recolorMonochrome(const QImage& pattern, QColor foreground, QColor background) {
    QImage image = pattern.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? foreground.rgba() : background.rgba();
    }
    return image;
}

// Pixels of one colour made transparent, for the mask raster operations drawn onto a
// transparent image.
QImage withoutColor(const QImage& source, QRgb color) {
    // Pixels are compared on RGB alone, with alpha ignored. A matching pixel becomes fully
    // transparent, so it leaves the target unchanged when drawn.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (color & 0xFFFFFF))
                line[x] = 0;
    }
    return image;
}

} // namespace

// Masks off the top bit of the index before choosing, so an index with its high bit set gives the
// same object as without it. Unlisted indices give a placeholder, which select ignores.
GdiObject gdi::stockObject(quint32 index) {
    auto brush = [](QColor color) {
        GdiBrush b;
        b.color = color;
        return b;
    };
    auto pen = [](QColor color, quint32 style) {
        GdiPen p;
        p.color = color;
        p.style = style;
        return p;
    };
    switch (index & 0x7FFFFFFF) {
    case 0:
        return brush(Qt::white);
    case 1:
        return brush(QColor(0xC0, 0xC0, 0xC0));
    case 2:
        return brush(QColor(0x80, 0x80, 0x80));
    case 3:
        return brush(QColor(0x40, 0x40, 0x40));
    case 4:
        return brush(Qt::black);
    case 5: {
        GdiBrush b;
        b.kind = GdiBrush::Kind::Null;
        return b;
    }
    case 6:
        return pen(Qt::white, 0);
    case 7:
        return pen(Qt::black, 0);
    case 8:
        // Style 5 is the value GdiPen::isNull tests for, so this pen draws nothing.
        return pen(Qt::black, 5);
    case 10:
    case 11:
    case 16: {
        GdiFont f;
        f.faceName = QStringLiteral("Courier New");
        f.height = 12;
        return f;
    }
    case 12:
    case 13:
    case 14:
    case 17: {
        GdiFont f;
        f.faceName = QStringLiteral("Arial");
        f.height = 12;
        return f;
    }
    case 18:
        return brush(Qt::white);
    case 19:
        return pen(Qt::black, 0);
    default:
        return GdiPlaceholder{};
    }
}

GdiPlayer::GdiPlayer(QPainter* painter, Dialect dialect, QRectF imageRect)
    : painter_(painter), dialect_(dialect), imageRect_(imageRect), budget_(imageRect) {
    // A null painter puts the player in measuring mode, where drawing calls only grow the measured
    // bounds.
    if (painter_) {
        painter_->setRenderHint(QPainter::Antialiasing, true);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    // The default font has height 0, which textOut draws at 12 device units.
    GdiFont font;
    font.faceName = QStringLiteral("Arial");
    dc_.font = font;
}

// ---------------------------------------------------------------------------------------
// Mapping

void GdiPlayer::setMapMode(int mode) {
    // Modes outside the known range are ignored, leaving both the mode and the extents unchanged.
    if (mode < gdi::mmText || mode > gdi::mmAnisotropic)
        return;
    if (mode == gdi::mmIsotropic || mode == gdi::mmAnisotropic) {
        // The extents carry on from the mode left behind.
        if (dc_.mapMode != gdi::mmIsotropic && dc_.mapMode != gdi::mmAnisotropic) {
            // Entering a scalable mode from a fixed one seeds the extents from the old page scale.
            // For example, leaving the 0.01 mm mode at 4 px/mm gives a viewport extent of (0.04,
            // -0.04) over a window extent of (1, 1).
            const QTransform page = pageTransform();
            dc_.windowExt = QSizeF(1, 1);
            dc_.viewportExt = QSizeF(page.m11(), page.m22());
        }
    } else {
        dc_.windowExt = QSizeF(1, 1);
        dc_.viewportExt = QSizeF(1, 1);
    }
    dc_.mapMode = mode;
}

void GdiPlayer::setWindowExt(QSizeF extent) {
    // A zero window extent would be a divisor in pageTransform, so it is ignored.
    if (extent.width() == 0 || extent.height() == 0)
        return;
    // EMF extents change only in the two scalable modes. WMF extents are stored in any mode, but
    // pageTransform reads them only in those two modes.
    if (dialect_ == Dialect::Emf && dc_.mapMode != gdi::mmIsotropic &&
        dc_.mapMode != gdi::mmAnisotropic)
        return;
    dc_.windowExt = extent;
}

void GdiPlayer::setViewportExt(QSizeF extent) {
    // A zero viewport extent would make the page scale zero and the mapping singular.
    if (extent.width() == 0 || extent.height() == 0)
        return;
    if (dialect_ == Dialect::Emf && dc_.mapMode != gdi::mmIsotropic &&
        dc_.mapMode != gdi::mmAnisotropic)
        return;
    dc_.viewportExt = extent;
}

void GdiPlayer::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    // A zero denominator leaves the extent unchanged. The scaled size still passes through
    // setWindowExt, so a zero numerator is ignored as well.
    if (xDenom == 0 || yDenom == 0)
        return;
    setWindowExt(
        QSizeF(dc_.windowExt.width() * xNum / xDenom, dc_.windowExt.height() * yNum / yDenom));
}

void GdiPlayer::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return;
    setViewportExt(
        QSizeF(dc_.viewportExt.width() * xNum / xDenom, dc_.viewportExt.height() * yNum / yDenom));
}

void GdiPlayer::setWorldTransform(const QTransform& transform) {
    // A non-finite or singular transform is dropped and the current one kept.
    if (finite(transform) && transform.isInvertible())
        dc_.world = transform;
}

// Mode 1 resets the world transform to identity. Mode 2 applies the given transform before the
// current one, because in Qt's order the left factor of a product is applied first, and mode 3
// applies it after. Mode 4 replaces the transform, and other modes are ignored.
void GdiPlayer::modifyWorldTransform(const QTransform& transform, int mode) {
    switch (mode) {
    case 1:
        dc_.world = QTransform();
        break;
    case 2:
        setWorldTransform(transform * dc_.world);
        break;
    case 3:
        setWorldTransform(dc_.world * transform);
        break;
    case 4:
        setWorldTransform(transform);
        break;
    default:
        break;
    }
}

// Scales by map mode, with pixelsPerMm_ converting the physical modes, which flip y so that it
// grows upward. For example, the 0.1 mm mode at 4 px/mm gives sx 0.4 and sy -0.4. The translation
// then sends the window origin onto the viewport origin.
QTransform GdiPlayer::pageTransform() const {
    double sx = 1;
    double sy = 1;
    const double mmX = pixelsPerMm_.width();
    const double mmY = pixelsPerMm_.height();
    switch (dc_.mapMode) {
    case gdi::mmLoMetric:
        sx = 0.1 * mmX;
        sy = -0.1 * mmY;
        break;
    case gdi::mmHiMetric:
        sx = 0.01 * mmX;
        sy = -0.01 * mmY;
        break;
    case gdi::mmLoEnglish:
        sx = 0.254 * mmX;
        sy = -0.254 * mmY;
        break;
    case gdi::mmHiEnglish:
        sx = 0.0254 * mmX;
        sy = -0.0254 * mmY;
        break;
    case gdi::mmTwips:
        sx = 25.4 / 1440 * mmX;
        sy = -25.4 / 1440 * mmY;
        break;
    case gdi::mmIsotropic:
    case gdi::mmAnisotropic:
        sx = dc_.viewportExt.width() / dc_.windowExt.width();
        sy = dc_.viewportExt.height() / dc_.windowExt.height();
        if (dc_.mapMode == gdi::mmIsotropic) {
            // Isotropic mode uses the smaller magnitude on both axes but keeps each axis's own
            // sign. For example, sx 2 and sy -3 become 2 and -2.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        break;
    default:
        break;
    }
    return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx,
                      dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
}

// EMF regions are kept in device units and WMF regions in logical units, so each needs its own
// mapping to the image.
QTransform GdiPlayer::regionToImage() const {
    return dialect_ == Dialect::Emf ? deviceToImage_ : logicalToImage();
}

// ---------------------------------------------------------------------------------------
// State

Status GdiPlayer::saveDc() {
    // A deep stack of saves returns an error instead of growing without bound.
    if (qsizetype(saved_.size()) >= maxSaveDepth)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("states saved more than %1 deep").arg(maxSaveDepth));
    saved_.push_back(dc_);
    return Nothing{};
}

void GdiPlayer::restoreDc(int which) {
    const qsizetype depth = qsizetype(saved_.size());
    // Negative values count back from the top, and positive values are absolute levels counted
    // from 1. With three states saved, -1 restores saved_[2] and 1 restores saved_[0]. The
    // restored state and every state above it are popped.
    qsizetype index = which < 0 ? depth + which : which - 1;
    if (which == 0 || index < 0 || index >= depth)
        return;
    dc_ = saved_[size_t(index)];
    saved_.resize(size_t(index));
    // The restored state may carry a different clip, so the clip is reapplied before the next
    // paint.
    clipDirty_ = true;
}

// Pens, brushes and fonts are copied into the DC. A region replaces the clip as a copy, and
// placeholders change nothing.
void GdiPlayer::select(const GdiObject& object) {
    if (const auto* pen = std::get_if<GdiPen>(&object))
        dc_.pen = *pen;
    else if (const auto* brush = std::get_if<GdiBrush>(&object))
        dc_.brush = *brush;
    else if (const auto* font = std::get_if<GdiFont>(&object))
        dc_.font = *font;
    else if (const auto* region = std::get_if<GdiRegion>(&object))
        selectClipRegion(region->area, gdi::rgnCopy);
}

// ---------------------------------------------------------------------------------------
// Drawing primitives

void GdiPlayer::measure(const QRectF& logical) {
    // Bounds are measured after the world and page transforms. A null measured_ is replaced rather
    // than united with the new box.
    const QRectF box = (dc_.world * pageTransform()).mapRect(logical);
    measured_ = measured_.isNull() ? box : measured_.united(box);
}

void GdiPlayer::appendToPath(const QPainterPath& logical, bool continueFigure) {
    const QPainterPath mapped = logicalToImage().map(logical);
    // A call that continues the figure joins its piece to the open figure with a line. Otherwise,
    // or after moveTo or closeFigure has cleared figureOpen_, the piece starts a new subpath.
    if (continueFigure && figureOpen_ && !path_.isEmpty())
        path_.connectPath(mapped);
    else
        path_.addPath(mapped);
    figureOpen_ = true;
}

// Inside a path bracket shapes are only collected, each starting a new figure. With no painter
// only their bounds are measured, and otherwise they are painted in image space.
void GdiPlayer::draw(const QPainterPath& logical, bool fill, bool stroke) {
    if (inPath_) {
        appendToPath(logical, false);
        return;
    }
    if (!painter_) {
        measure(logical.controlPointRect());
        return;
    }
    paintImagePath(logicalToImage().map(logical), fill, stroke);
}

// Hands dc_.clip to the painter only when something has marked it stale, so repeated paints do not
// reset the painter's clip.
bool GdiPlayer::applyClip() {
    if (!clipDirty_)
        return true;
    clipDirty_ = false;
    if (dc_.clip) {
        painter_->setClipPath(*dc_.clip);
        painter_->setClipping(true);
    } else {
        painter_->setClipping(false);
    }
    return true;
}

// Builds the image-space QPen from the DC pen. The width is scaled along x, the cap and join come
// from the style bits, and dash lengths are given in pen widths, which is how QPen reads them.
QPen GdiPlayer::imagePen(const QTransform& toImage) const {
    const GdiPen& pen = dc_.pen;
    QColor color = pen.color;
    // The black and white mix modes override the pen colour. The inverting and xor mixes are
    // handled in paintImagePath.
    if (dc_.rop2 == gdi::r2Black)
        color = Qt::black;
    else if (dc_.rop2 == gdi::r2White)
        color = Qt::white;
    const bool geometric = (pen.style & 0x10000) != 0;
    double width = pen.width * axisScale(toImage, false);
    if (pen.width <= 0 || (!geometric && width < 1))
        width = 1;
    // Wider than the image many times over is as good as filled; bounded for the stroker.
    width = std::clamp(width, 1.0, 4 * (imageRect_.width() + imageRect_.height()) + 1);
    QPen result(color, width);
    const quint32 endCap = pen.style & 0x0F00;
    const quint32 join = pen.style & 0xF000;
    result.setCapStyle(endCap == 0x100   ? Qt::SquareCap
                       : endCap == 0x200 ? Qt::FlatCap
                                         : Qt::RoundCap);
    result.setJoinStyle(join == 0x1000   ? Qt::BevelJoin
                        : join == 0x2000 ? Qt::MiterJoin
                                         : Qt::RoundJoin);
    result.setMiterLimit(miterLimit_);
    QList<qreal> pattern;
    // Thin pens take dash patterns in pixels, which are divided by the width below. Wider pens use
    // patterns that are already in pen widths. For example, a dashed pen of 1.2 px gets 15 and 5
    // widths, which is 18 px on and 6 px off.
    const bool thin = width <= 1.5;
    switch (pen.style & 0x0F) {
    case 1: // dash
        pattern = thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1};
        break;
    case 2: // dot
        pattern = thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1};
        break;
    case 3: // dash dot
        pattern = thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1};
        break;
    case 4: // dash dot dot
        pattern = thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1};
        break;
    case 7: // user style, lengths in logical units
        // User lengths become pen widths with a floor of 0.1. For example, 10 logical units at
        // scale 2 on a 4 px pen give 5.
        for (double length : pen.dashes)
            pattern.append(std::max(0.1, length * axisScale(toImage, false) / width));
        // QPen needs on and off entries in pairs, so an odd-length list repeats its last length.
        if (pattern.size() % 2)
            pattern.append(pattern.last());
        break;
    case 8: // alternate
        pattern = {1, 1};
        break;
    default:
        break;
    }
    if (!pattern.isEmpty() && thin) {
        for (qreal& length : pattern)
            length /= width;
        // Square or round caps would lengthen each short dash of a thin line, so flat caps are
        // used instead.
        result.setCapStyle(Qt::FlatCap);
    }
    if (!pattern.isEmpty())
        result.setDashPattern(pattern);
    return result;
}

QBrush GdiPlayer::imageBrush(const GdiBrush& brush) const {
    switch (brush.kind) {
    case GdiBrush::Kind::Null:
        return Qt::NoBrush;
    case GdiBrush::Kind::Hatched: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        // An out-of-range hatch index falls back to the first style.
        const int index = brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0;
        return QBrush(brush.color, hatches[index]);
    }
    case GdiBrush::Kind::Pattern: {
        // A pattern brush without an image fills solid in its colour.
        if (brush.pattern.isNull())
            return QBrush(brush.color);
        QBrush textured(brush.monochrome
                            ? recolorMonochrome(brush.pattern, dc_.textColor, dc_.bkColor)
                            : brush.pattern);
        // The texture is scaled by the device-to-image scale so that each pattern pixel covers one
        // device unit. The 0.01 floor keeps the brush transform invertible.
        const double sx = std::max(0.01, axisScale(deviceToImage_, false));
        const double sy = std::max(0.01, axisScale(deviceToImage_, true));
        textured.setTransform(QTransform::fromScale(sx, sy));
        return textured;
    }
    case GdiBrush::Kind::Solid:
        break;
    }
    QColor color = brush.color;
    if (dc_.rop2 == gdi::r2Black)
        color = Qt::black;
    else if (dc_.rop2 == gdi::r2White)
        color = Qt::white;
    return QBrush(color);
}

void GdiPlayer::fillImagePath(const QPainterPath& image, const GdiBrush& brush) {
    if (brush.isNull() || !budget_.spend(image.controlPointRect()))
        return;
    // With an opaque background, hatched areas are first filled in the background colour so that
    // it shows between the hatch lines.
    if (brush.kind == GdiBrush::Kind::Hatched && dc_.bkOpaque)
        painter_->fillPath(image, dc_.bkColor);
    painter_->fillPath(image, imageBrush(brush));
}

// Dashing falls back to a solid line when the estimated number of dashes is too high. The estimate
// is the path's extent times its element count, divided by one dash period. For example, a 600 ×
// 400 box, 10 elements and a 20 px period estimate 500 dashes, well under the limit.
QPen GdiPlayer::strokePen(const QPainterPath& image) const {
    QPen pen = imagePen(logicalToImage());
    if (pen.style() == Qt::CustomDashLine) {
        const QRectF box = image.controlPointRect();
        double period = 0;
        for (qreal length : pen.dashPattern())
            period += length * pen.widthF();
        const double extent =
            std::min(box.width() + box.height(), 4 * (imageRect_.width() + imageRect_.height()));
        if (period <= 0 ||
            extent * std::max<qsizetype>(1, image.elementCount()) / period > maxDashesPerStroke)
            pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

// Only the invert, xor and not-xor pen mixes need pixel arithmetic. Other mixes draw normally, and
// black and white are handled in the pen and brush colours.
std::optional<ColorBitOp> GdiPlayer::rop2BitOp() const {
    switch (dc_.rop2) {
    case gdi::r2Not:
        return ColorBitOp::InvertDestination;
    case gdi::r2XorPen:
        return ColorBitOp::Xor;
    case gdi::r2NotXorPen:
        return ColorBitOp::NotXor;
    default:
        return std::nullopt;
    }
}

// Draws into a transparent layer over the area, then combines the layer bit by bit with a copy of
// the target's pixels and writes the result back unblended. It works only when the painter paints
// onto a QImage, and other devices skip the drawing.
template <typename DrawLayer>
void GdiPlayer::mixLayer(const QRectF& imageArea, ColorBitOp op, DrawLayer drawLayer) {
    QPaintDevice* device = painter_->device();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto* target = static_cast<QImage*>(device);
    // The area is clipped to the target so that the layer and the copy of what lies below it match
    // in size.
    const QRect area = imageArea.toAlignedRect().intersected(target->rect());
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        // Aliased, as GDI draws: each pixel is mixed in whole or not at all.
        QPainter onLayer(&layer);
        // Shifts the layer so that drawing code can keep using image coordinates.
        onLayer.translate(-area.topLeft());
        // The DC clip is already in image coordinates, so it applies to the layer just as it would
        // to the painter.
        if (dc_.clip)
            onLayer.setClipPath(*dc_.clip);
        drawLayer(onLayer);
    }
    // fromNothing_ is a grey map over the whole target, rebuilt and zeroed whenever the target's
    // size changes. It is passed to mixColorBits along with the area's offset.
    if (fromNothing_.size() != target->size()) {
        fromNothing_ = QImage(target->size(), QImage::Format_Grayscale8);
        if (fromNothing_.isNull())
            return;
        fromNothing_.fill(0);
    }
    QImage below = target->copy(area);
    mixColorBits(below, layer, op, fromNothing_, area.topLeft());
    painter_->save();
    // With an identity transform, no clip and Source composition, the mixed pixels replace the
    // target exactly instead of being blended over it.
    painter_->resetTransform();
    painter_->setClipping(false);
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(area.topLeft(), below);
    painter_->restore();
    // The painter's clip was turned off inside save and restore, so the DC clip is marked to be
    // set again before the next paint.
    clipDirty_ = true;
}

// The area is drawn in black on the layer, which serves as the mask for the destination invert.
void GdiPlayer::invertArea(const QPainterPath& imageArea) {
    if (!budget_.spend(imageArea.controlPointRect()))
        return;
    mixLayer(imageArea.controlPointRect(), ColorBitOp::InvertDestination,
             [&](QPainter& layer) { layer.fillPath(imageArea, Qt::black); });
}

void GdiPlayer::paintImagePath(const QPainterPath& image, bool fill, bool stroke) {
    if (!painter_ || dc_.rop2 == gdi::r2Nop)
        return;
    applyClip();
    const bool stroked = stroke && !dc_.pen.isNull();
    const QPen pen = stroked ? strokePen(image) : QPen();
    // For pixel-arithmetic mixes, the fill and the stroke share one layer, padded by the pen width
    // so the stroke fits inside it. Both costs are checked first, and if either is refused the
    // whole shape is skipped.
    if (const auto op = rop2BitOp()) {
        const bool filled = fill && !dc_.brush.isNull();
        if ((filled && !budget_.spend(image.controlPointRect())) ||
            (stroked && !budget_.spendStroke(image, pen.widthF())))
            return;
        const double reach = stroked ? pen.widthF() : 0;
        mixLayer(image.controlPointRect().adjusted(-reach, -reach, reach, reach), *op,
                 [&](QPainter& layer) {
                     if (filled)
                         layer.fillPath(image, imageBrush(dc_.brush));
                     if (stroked)
                         layer.strokePath(image, pen);
                 });
        return;
    }
    // Normal mixes fill and then stroke on top. A refused stroke cost skips only the stroke.
    if (fill)
        fillImagePath(image, dc_.brush);
    if (stroked) {
        if (!budget_.spendStroke(image, pen.widthF()))
            return;
        painter_->strokePath(image, pen);
    }
}

void GdiPlayer::moveTo(QPointF point) {
    dc_.position = point;
    // Moving ends the open figure, so the next lineTo inside a path starts a new subpath.
    figureOpen_ = false;
}

// Draws from the current position and leaves the position at the end point, whether or not a path
// is open.
void GdiPlayer::lineTo(QPointF point) {
    QPainterPath path(dc_.position);
    path.lineTo(point);
    if (inPath_)
        appendToPath(path, true);
    else
        draw(path, false, true);
    dc_.position = point;
}

void GdiPlayer::polyline(const QPolygonF& points) {
    // Fewer than two points draw nothing. Unlike polylineTo, this neither reads nor changes the
    // current position.
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    draw(path, false, true);
}

void GdiPlayer::polylineTo(const QPolygonF& points) {
    if (points.isEmpty())
        return;
    QPainterPath path(dc_.position);
    for (const QPointF& point : points)
        path.lineTo(point);
    if (inPath_)
        appendToPath(path, true);
    else
        draw(path, false, true);
    dc_.position = points.last();
}

void GdiPlayer::polyBezier(const QPolygonF& points) {
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    // The points after the start come in threes, and one or two trailing points are ignored. For
    // example, 6 points draw one curve, and points 4 and 5 are unused.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    draw(path, false, true);
}

void GdiPlayer::polyBezierTo(const QPolygonF& points) {
    if (points.size() < 3)
        return;
    QPainterPath path(dc_.position);
    qsizetype i = 0;
    for (; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (inPath_)
        appendToPath(path, true);
    else
        draw(path, false, true);
    // The loop leaves i at the first unused point, so i - 1 is the end of the last curve. For
    // example, 5 points draw one curve and leave the position at points[2]. The size check
    // guarantees that i is at least 3.
    dc_.position = points[i - 1];
}

void GdiPlayer::polygon(const QPolygonF& points) {
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.setFillRule(dc_.fillRule);
    path.addPolygon(points);
    path.closeSubpath();
    draw(path, true, true);
    // Closed shapes end any open figure, so a later lineTo in a path does not join onto them.
    figureOpen_ = false;
}

void GdiPlayer::polyPolygon(const QList<QPolygonF>& polygons) {
    QPainterPath path;
    path.setFillRule(dc_.fillRule);
    for (const QPolygonF& points : polygons) {
        // Entries with fewer than two points are skipped. The rest become closed subpaths of one
        // path, filled together under the current fill rule.
        if (points.size() < 2)
            continue;
        path.addPolygon(points);
        path.closeSubpath();
    }
    if (!path.isEmpty())
        draw(path, true, true);
    figureOpen_ = false;
}

void GdiPlayer::polyPolyline(const QList<QPolygonF>& polylines) {
    QPainterPath path;
    for (const QPolygonF& points : polylines)
        if (points.size() >= 2)
            path.addPolygon(points);
    if (!path.isEmpty())
        draw(path, false, true);
}

// Each type byte sets the point's role. With bits 1 and 2 both set the point is a move; with only
// bit 2 set it starts a curve through this point and the next two; otherwise it is a line. Bit 0
// closes the figure afterwards. A curve that lacks two more points is drawn as a line, and the
// current position follows the last point used.
void GdiPlayer::polyDraw(const QPolygonF& points, const QByteArray& types) {
    const qsizetype count = std::min(points.size(), types.size());
    QPainterPath path(dc_.position);
    for (qsizetype i = 0; i < count; ++i) {
        const int type = quint8(types[i]);
        if ((type & 6) == 6) {
            path.moveTo(points[i]);
        } else if ((type & 6) == 4 && i + 2 < count) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        if (type & 1)
            path.closeSubpath();
        dc_.position = points[i];
    }
    if (inPath_)
        appendToPath(path, true);
    else
        draw(path, false, true);
}

void GdiPlayer::rectangle(QRectF box) {
    draw(rectPath(box), true, true);
    figureOpen_ = false;
}

void GdiPlayer::roundRect(QRectF box, QSizeF corner) {
    QPainterPath path;
    // Corner sizes are full ellipse diameters, halved into QPainterPath's radii. For example, a 20
    // × 10 corner gives radii of 10 and 5.
    path.addRoundedRect(box.normalized(), std::abs(corner.width()) / 2,
                        std::abs(corner.height()) / 2);
    draw(path, true, true);
    figureOpen_ = false;
}

void GdiPlayer::ellipse(QRectF box) {
    QPainterPath path;
    path.addEllipse(box.normalized());
    draw(path, true, true);
    figureOpen_ = false;
}

// Angles come from the radials through start and end, measured in the ellipse's own proportions. y
// is negated because Qt's angles run counter-clockwise while image y grows downward.
QPainterPath GdiPlayer::arcPath(QRectF box, QPointF start, QPointF end, ArcKind kind) const {
    box = box.normalized();
    const QPointF center = box.center();
    // Half-axes of at least 1e-9 keep the divisions finite for a flat box.
    const double a = std::max(box.width() / 2, 1e-9);
    const double b = std::max(box.height() / 2, 1e-9);
    // The radials through start and end cut the ellipse at these parametric angles.
    const double startAngle =
        std::atan2(-(start.y() - center.y()) / b, (start.x() - center.x()) / a) * 180 / M_PI;
    const double endAngle =
        std::atan2(-(end.y() - center.y()) / b, (end.x() - center.x()) / a) * 180 / M_PI;
    double sweep = endAngle - startAngle;
    // The sweep is forced into the drawing direction. For example, start 90° and end 0° sweep -90°
    // when clockwise but 270° when counter-clockwise. Equal angles give a full turn either way.
    if (dc_.arcClockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    // A pie runs from the centre out to the arc and back. A chord closes the arc with a straight
    // line.
    if (kind == ArcKind::Pie) {
        path.moveTo(center);
        path.arcTo(box, startAngle, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, startAngle);
        path.arcTo(box, startAngle, sweep);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    return path;
}

void GdiPlayer::arc(QRectF box, QPointF start, QPointF end, ArcKind kind) {
    const QPainterPath path = arcPath(box, start, end, kind);
    switch (kind) {
    case ArcKind::Arc:
        draw(path, false, true);
        break;
    // A line is drawn from the current position to the start of the arc, and the position moves to
    // the arc's end.
    case ArcKind::ArcTo: {
        QPainterPath joined(dc_.position);
        joined.connectPath(path);
        if (inPath_)
            appendToPath(joined, true);
        else
            draw(joined, false, true);
        dc_.position = path.currentPosition();
        break;
    }
    case ArcKind::Chord:
    case ArcKind::Pie:
        draw(path, true, true);
        figureOpen_ = false;
        break;
    }
}

void GdiPlayer::angleArc(QPointF center, double radius, double startDegrees, double sweepDegrees) {
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(dc_.position);
    QPainterPath arcOnly;
    arcOnly.arcMoveTo(box, startDegrees);
    // The line runs from the current position to the point where the arc begins. arcOnly is used
    // only to find that point.
    path.lineTo(arcOnly.currentPosition());
    // Sweeps beyond ten turns are clamped, which bounds the number of curve segments generated.
    path.arcTo(box, startDegrees, std::clamp(sweepDegrees, -3600.0, 3600.0));
    if (inPath_)
        appendToPath(path, true);
    else
        draw(path, false, true);
    dc_.position = path.currentPosition();
}

void GdiPlayer::setPixel(QPointF point, QColor color) {
    if (inPath_)
        return;
    if (!painter_) {
        measure(QRectF(point, QSizeF(1, 1)));
        return;
    }
    applyClip();
    const QPointF at = logicalToImage().map(point);
    // The pixel covers one device unit at image scale, and never less than one image pixel.
    const double sx = std::max(1.0, axisScale(deviceToImage_, false));
    const double sy = std::max(1.0, axisScale(deviceToImage_, true));
    painter_->fillRect(QRectF(at, QSizeF(sx, sy)), color);
}

// ---------------------------------------------------------------------------------------
// Paths

void GdiPlayer::beginPath() {
    // Starting a path discards any unfinished one.
    path_ = QPainterPath();
    inPath_ = true;
    figureOpen_ = false;
}

void GdiPlayer::abortPath() {
    path_ = QPainterPath();
    inPath_ = false;
    figureOpen_ = false;
}

void GdiPlayer::closeFigure() {
    if (inPath_) {
        path_.closeSubpath();
        figureOpen_ = false;
    }
}

void GdiPlayer::fillPath() {
    // The bracket ends and path_ is consumed whether or not anything is drawn.
    inPath_ = false;
    path_.setFillRule(dc_.fillRule);
    // path_ is in image coordinates, so its box is mapped back to logical units before it is
    // measured.
    if (!painter_)
        measure(logicalToImage().inverted().mapRect(path_.controlPointRect()));
    else
        paintImagePath(path_, true, false);
    path_ = QPainterPath();
}

void GdiPlayer::strokePath() {
    inPath_ = false;
    if (!painter_)
        measure(logicalToImage().inverted().mapRect(path_.controlPointRect()));
    else
        paintImagePath(path_, false, true);
    path_ = QPainterPath();
}

void GdiPlayer::strokeAndFillPath() {
    inPath_ = false;
    path_.setFillRule(dc_.fillRule);
    if (!painter_)
        measure(logicalToImage().inverted().mapRect(path_.controlPointRect()));
    else
        paintImagePath(path_, true, true);
    path_ = QPainterPath();
}

void GdiPlayer::selectClipPath(int mode) {
    inPath_ = false;
    path_.setFillRule(dc_.fillRule);
    // path_ is already in image coordinates, the space combineClip works in. A clip path is never
    // painted.
    combineClip(path_, mode);
    path_ = QPainterPath();
}

// ---------------------------------------------------------------------------------------
// Clipping

void GdiPlayer::setClip(std::optional<QPainterPath> clip) {
    // Each change of the clipping area costs time with its size: an area built from
    // thousands of pieces is kept as its bounding box.
    if (clip && clip->elementCount() > maxClipElements) {
        QPainterPath box;
        box.addRect(clip->boundingRect());
        clip = box;
    }
    dc_.clip = std::move(clip);
    clipDirty_ = true;
}

void GdiPlayer::combineClip(const QPainterPath& area, int mode) {
    QPainterPath everything;
    // With no clip, the current area is the image with a two-pixel margin, which stands for no
    // clipping at all.
    everything.addRect(imageRect_.adjusted(-2, -2, 2, 2));
    const QPainterPath current = dc_.clip ? *dc_.clip : everything;
    // Combining areas costs time with their size. Past a budget, areas are combined as their
    // bounding boxes, which keeps files with thousands of clipping changes quick.
    clipWork_ += current.elementCount() + area.elementCount();
    if (clipWork_ > maxClipWork) {
        const QRectF was = current.boundingRect();
        const QRectF added = area.boundingRect();
        QRectF box = was;
        // Bounding-box fallbacks: and intersects the boxes, or and xor unite them, copy takes the
        // new box, and diff keeps the old box. Unknown modes change nothing.
        if (mode == gdi::rgnAnd)
            box = was.intersected(added);
        else if (mode == gdi::rgnOr || mode == gdi::rgnXor)
            box = was.united(added);
        else if (mode == gdi::rgnCopy)
            box = added;
        else if (mode != gdi::rgnDiff)
            return;
        setClip(rectPath(box));
        return;
    }
    switch (mode) {
    case gdi::rgnAnd:
        setClip(current.intersected(area));
        break;
    case gdi::rgnOr:
        // An or with no current clip leaves the whole image visible.
        setClip(dc_.clip ? current.united(area) : everything);
        break;
    case gdi::rgnXor:
        // Xor is built by uniting the two one-sided differences.
        setClip(current.subtracted(area).united(area.subtracted(current)));
        break;
    case gdi::rgnDiff:
        setClip(current.subtracted(area));
        break;
    case gdi::rgnCopy:
        setClip(area);
        break;
    default:
        break;
    }
}

void GdiPlayer::intersectClipRect(QRectF box) {
    // The rectangle is in logical units and is mapped to image space like any other clip area.
    combineClip(logicalToImage().map(rectPath(box)), gdi::rgnAnd);
}

void GdiPlayer::excludeClipRect(QRectF box) {
    combineClip(logicalToImage().map(rectPath(box)), gdi::rgnDiff);
}

void GdiPlayer::selectClipRegion(const std::optional<QPainterPath>& region, int mode) {
    // A missing region matters only to copy, where it removes clipping. Other modes ignore it.
    if (!region) {
        if (mode == gdi::rgnCopy)
            setClip(std::nullopt);
        return;
    }
    combineClip(regionToImage().map(*region), mode);
}

void GdiPlayer::offsetClip(QPointF offset) {
    if (!dc_.clip)
        return;
    const QTransform t = logicalToImage();
    // The offset is mapped as a vector, the difference of two mapped points, so the mapping's
    // translation cancels out. For example, scale 2 with translation 10 turns an offset of (5, 0)
    // into a shift of (10, 0).
    const QPointF shift = t.map(offset) - t.map(QPointF(0, 0));
    setClip(dc_.clip->translated(shift));
}

void GdiPlayer::fillRegion(const QPainterPath& region, const GdiBrush& brush) {
    if (!painter_) {
        measure(region.controlPointRect());
        return;
    }
    applyClip();
    fillImagePath(regionToImage().map(region), brush);
}

void GdiPlayer::frameRegion(const QPainterPath& region, const GdiBrush& brush, QSizeF stroke) {
    if (!painter_) {
        measure(region.controlPointRect());
        return;
    }
    applyClip();
    const QTransform t = regionToImage();
    const double width = std::max(1.0, std::abs(stroke.width()) * axisScale(t, false));
    QPainterPathStroker stroker;
    // A stroke twice the frame width, centred on the outline and intersected with the region,
    // leaves a band of the frame width just inside the edge.
    stroker.setWidth(2 * width);
    const QPainterPath area = t.map(region);
    fillImagePath(stroker.createStroke(area).intersected(area), brush);
}

// ---------------------------------------------------------------------------------------
// Text

void GdiPlayer::textOut(const TextRun& run) {
    // Text inside a path bracket is ignored.
    if (inPath_)
        return;
    const QTransform toImage = logicalToImage();
    const bool updateCp = (dc_.textAlign & gdi::taUpdateCp) != 0;
    // With the update-position flag set, text starts at the current position instead of the
    // record's reference point.
    const QPointF reference = updateCp ? dc_.position : run.reference;
    if (!painter_) {
        if (run.hasRect)
            measure(run.rect);
        measure(QRectF(reference, QSizeF(1, 1)));
        return;
    }
    applyClip();
    // The opaque option fills the record's rectangle with the background colour before any glyphs
    // are drawn, even when the text is empty.
    if (run.hasRect && (run.options & gdi::etoOpaque) && budget_.spend(toImage.mapRect(run.rect)))
        painter_->fillPath(toImage.map(rectPath(run.rect)), dc_.bkColor);
    if (run.text.isEmpty())
        return;

    const GdiFont& font = dc_.font;
    const double xScale = axisScale(toImage, false);
    const double yScale = axisScale(toImage, true);
    QFont qfont(fontFamilyFor(font.faceName, font.pitchAndFamily));
    switch (font.pitchAndFamily & 0xF0) {
    case 0x10:
        qfont.setStyleHint(QFont::Serif);
        break;
    case 0x20:
        qfont.setStyleHint(QFont::SansSerif);
        break;
    case 0x30:
        qfont.setStyleHint(QFont::Monospace);
        break;
    case 0x40:
        qfont.setStyleHint(QFont::Cursive);
        break;
    case 0x50:
        qfont.setStyleHint(QFont::Decorative);
        break;
    default:
        break;
    }
    // A weight of 0 means the default of 400. Other weights are clamped to Qt's range of 100 to
    // 900.
    qfont.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    qfont.setKerning(false);
    // Sizes are set in points for the device's DPI, and setPixels converts from pixels. For
    // example, 24 px at 96 dpi is 18 pt.
    const double dpi = std::max(1, painter_->device()->logicalDpiY());
    auto setPixels = [&](double pixels) { qfont.setPointSizeF(pixels * 72.0 / dpi); };

    // A height of 0 uses 12 device units.
    double emPixels = std::abs(font.height) * yScale;
    if (font.height == 0)
        emPixels = 12 * axisScale(deviceToImage_, true);
    if (font.height > 0) {
        // A positive height is the cell height: ascent plus descent.
        setPixels(100);
        // Measures ascent plus descent at 100 px and scales the em by that ratio. For example, a
        // 30 px cell in a font whose 100 px cell measures 120 gives a 25 px em.
        const QFontMetricsF metrics(qfont, painter_->device());
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            emPixels *= 100 / cell;
    }
    // Text under half a pixel is skipped. The negated comparison also catches NaN.
    if (!(emPixels >= 0.5))
        return;
    emPixels = std::min(emPixels, maxTextPixels);
    setPixels(emPixels);
    // Stretch applies when a width is given or when the mapping scales the axes unequally. For
    // example, x scale 2 and y scale 1 with no width give a stretch of 200.
    if (font.width != 0 || std::abs(xScale - yScale) > 1e-6 * yScale) {
        double stretch = 100.0 * xScale / yScale;
        // A given width sets the stretch to the requested average width over the font's natural
        // average. For example, 12 px requested over 8 px natural gives 150.
        if (font.width != 0) {
            const QFontMetricsF metrics(qfont, painter_->device());
            const double natural = metrics.averageCharWidth();
            if (natural > 0)
                stretch = 100.0 * std::abs(font.width) * xScale / natural;
        }
        qfont.setStretch(int(std::clamp(stretch, 1.0, 4000.0)));
    }

    const QString text = mapSymbolFontText(run.text, font.faceName);
    const QFontMetricsF metrics(qfont, painter_->device());
    // Where each piece of text starts along the baseline, in image pixels.
    QList<QPair<double, QString>> pieces;
    double total = 0;
    // Per-character advances from the record place each piece. A surrogate pair stays one piece
    // and advances by both of its entries, and missing entries add nothing.
    if (!run.dx.isEmpty()) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            pieces.append({total, text.mid(i, length)});
            for (qsizetype k = 0; k < length; ++k)
                total += (i + k < run.dx.size() ? run.dx[i + k] : 0) * xScale;
            i += length - 1;
        }
    } else if (dc_.charExtra != 0) {
        // Extra character spacing splits the text into UTF-16 units, each advancing by its own
        // width plus the extra spacing.
        for (qsizetype i = 0; i < text.size(); ++i) {
            pieces.append({total, text.mid(i, 1)});
            total += metrics.horizontalAdvance(text[i]) + dc_.charExtra * xScale;
        }
    } else {
        // Otherwise the whole string is one piece at its natural width.
        pieces.append({0, text});
        total = metrics.horizontalAdvance(text);
    }

    double x = 0;
    // Horizontal alignment: bits equal to 2 put the reference at the right end and 6 at the
    // centre; anything else puts it at the left. For example, a centred run 80 px wide starts at
    // -40.
    switch (dc_.textAlign & 6) {
    case 2:
        x = -total;
        break;
    case 6:
        x = -total / 2;
        break;
    default:
        break;
    }
    double y = 0;
    // Vertical alignment: 0 puts the reference at the top, so the baseline drops by the ascent,
    // and 8 puts it at the bottom. Anything else keeps the reference on the baseline.
    switch (dc_.textAlign & 24) {
    case 0:
        y = metrics.ascent();
        break;
    case 8:
        y = -metrics.descent();
        break;
    default:
        break;
    }

    // Glyphs stand upright whatever way the mapping turns the axes; the escapement and a
    // rotating world transform turn the baseline.
    const QPointF origin = toImage.map(reference);
    const QPointF along = toImage.map(QPointF(1, 0)) - toImage.map(QPointF(0, 0));
    double angle = -font.escapement / 10.0;
    // The mapping's baseline angle is added only when the world transform rotates or skews. Taking
    // the absolute value of x keeps that angle between -90° and 90°, so a mirrored x axis does not
    // turn the text upside down.
    if (std::abs(dc_.world.m12()) > 1e-9 || std::abs(dc_.world.m21()) > 1e-9)
        angle += std::atan2(along.y(), std::abs(along.x())) * 180 / M_PI;

    QTransform textToImage = QTransform::fromTranslate(origin.x(), origin.y());
    textToImage.rotate(angle);
    // The cost check uses the rotated box of the whole run.
    if (!budget_.spend(
            textToImage.mapRect(QRectF(x, y - metrics.ascent(), total, metrics.height()))))
        return;
    painter_->save();
    if (run.hasRect && (run.options & gdi::etoClipped))
        painter_->setClipPath(toImage.map(rectPath(run.rect)), Qt::IntersectClip);
    painter_->translate(origin);
    painter_->rotate(angle);
    // An opaque background is filled behind the glyphs unless the option has already filled the
    // rectangle.
    if (dc_.bkOpaque && !(run.options & gdi::etoOpaque))
        painter_->fillRect(QRectF(x, y - metrics.ascent(), total, metrics.height()), dc_.bkColor);
    painter_->setFont(qfont);
    painter_->setPen(dc_.textColor);
    for (const auto& piece : pieces)
        painter_->drawText(QPointF(x + piece.first, y), piece.second);
    painter_->restore();
    // The clip set for clipped text is undone by restore, so the DC clip is marked to be set
    // again.
    clipDirty_ = true;

    if (updateCp) {
        // The position advances by the run width in logical units, leftwards when right-aligned.
        // For example, 80 px at x scale 2 moves 40 units.
        const double step = xScale > 0 ? total / xScale : 0;
        dc_.position = reference + QPointF((dc_.textAlign & 6) == 2 ? -step : step, 0);
    }
}

// ---------------------------------------------------------------------------------------
// Bitmaps

void GdiPlayer::drawBitmap(QRectF target, const QImage& image, QRectF source, quint32 rop,
                           double opacity) {
    if (inPath_ || image.isNull())
        return;
    if (!painter_) {
        measure(target.normalized());
        return;
    }
    // An empty source or target draws nothing, which keeps the scale divisions finite.
    if (source.width() == 0 || source.height() == 0 || target.width() == 0 || target.height() == 0)
        return;
    // Maps the source rectangle onto the target. For example, source (10, 10, 20, 20) onto target
    // (0, 0, 40, 40) scales by 2 and sends source point (10, 10) to (0, 0). Negative target sizes
    // flip the image.
    const QTransform sourceToTarget =
        QTransform::fromTranslate(-source.x(), -source.y()) *
        QTransform::fromScale(target.width() / source.width(), target.height() / source.height()) *
        QTransform::fromTranslate(target.x(), target.y());
    drawMappedBitmap(sourceToTarget, image, source, rop, opacity);
}

void GdiPlayer::drawBitmapOnto(const QPolygonF& corners, const QImage& image, QRectF source) {
    if (inPath_ || image.isNull() || corners.size() != 3 || source.width() == 0 ||
        source.height() == 0)
        return;
    const QPointF across = corners[1] - corners[0];
    const QPointF down = corners[2] - corners[0];
    // The first corner receives the source's top-left, the source width runs along the edge to the
    // second corner, and the source height runs along the edge to the third.
    const QTransform sourceToLogical =
        QTransform::fromTranslate(-source.x(), -source.y()) *
        QTransform(across.x() / source.width(), across.y() / source.width(),
                   down.x() / source.height(), down.y() / source.height(), corners[0].x(),
                   corners[0].y());
    if (!finite(sourceToLogical) || !sourceToLogical.isInvertible())
        return; // a parallelogram without area shows nothing
    if (!painter_) {
        measure(sourceToLogical.mapRect(source));
        return;
    }
    drawMappedBitmap(sourceToLogical, image, source, gdi::ropSrcCopy, 1.0);
}

void GdiPlayer::drawMappedBitmap(const QTransform& sourceToLogical, const QImage& image,
                                 QRectF source, quint32 rop, double opacity) {
    const QTransform sourceToImage = sourceToLogical * logicalToImage();
    QImage shown = image;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // The and-mix makes white transparent and multiplies the rest into the target. The paint-mix
    // makes black transparent and screens the rest.
    switch (rop) {
    case gdi::ropSrcAnd:
        shown = withoutColor(image, qRgb(255, 255, 255));
        mode = QPainter::CompositionMode_Multiply;
        break;
    case gdi::ropSrcPaint:
        shown = withoutColor(image, qRgb(0, 0, 0));
        mode = QPainter::CompositionMode_Screen;
        break;
    // Source-invert xors the bitmap into the target through a layer.
    case gdi::ropSrcInvert: {
        if (!budget_.spend(sourceToImage.mapRect(source)))
            return;
        applyClip();
        mixLayer(sourceToImage.mapRect(source), ColorBitOp::Xor, [&](QPainter& layer) {
            layer.setTransform(sourceToImage, true);
            // Converted to RGB32 so that every pixel in the bitmap's area takes part in the xor at
            // full opacity.
            layer.drawImage(source.topLeft(), image.convertToFormat(QImage::Format_RGB32), source);
        });
        return;
    }
    // Destination-invert ignores the bitmap and inverts the mapped source rectangle.
    case gdi::ropDstInvert:
        applyClip();
        invertArea(sourceToImage.map(rectPath(source)));
        return;
    case gdi::ropNotSrcCopy:
        shown = image.convertToFormat(QImage::Format_ARGB32);
        shown.invertPixels(QImage::InvertRgb);
        break;
    // Keeping the destination draws nothing.
    case gdi::ropDstCopy:
        return;
    default:
        break;
    }
    // Source pixels onto the target, then on through the logical mapping.
    if (!budget_.spend(sourceToImage.mapRect(source)))
        return;
    applyClip();
    painter_->save();
    painter_->setCompositionMode(mode);
    painter_->setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter_->setTransform(sourceToImage);
    painter_->drawImage(source.topLeft(), shown, source);
    painter_->restore();
    // restore puts back the painter's earlier clip, so the DC clip is marked to be set again.
    clipDirty_ = true;
}

void GdiPlayer::patBlt(QRectF target, quint32 rop) {
    if (inPath_)
        return;
    if (!painter_) {
        measure(target.normalized());
        return;
    }
    const QPainterPath area = logicalToImage().map(rectPath(target));
    applyClip();
    switch (rop) {
    case gdi::ropPatCopy:
        fillImagePath(area, dc_.brush);
        break;
    case gdi::ropBlackness:
    case gdi::ropWhiteness:
        if (budget_.spend(area.controlPointRect()))
            painter_->fillPath(area, rop == gdi::ropBlackness ? Qt::black : Qt::white);
        break;
    // Pattern-invert xors the brush over the area. A null brush leaves the area unchanged.
    case gdi::ropPatInvert:
        if (dc_.brush.isNull() || !budget_.spend(area.controlPointRect()))
            break;
        mixLayer(area.controlPointRect(), ColorBitOp::Xor,
                 [&](QPainter& layer) { layer.fillPath(area, imageBrush(dc_.brush)); });
        break;
    case gdi::ropDstInvert:
        invertArea(area);
        break;
    default:
        break; // other mixes with what is below are left undrawn
    }
}

void GdiPlayer::gradientRect(QRectF target, QColor from, QColor to, bool vertical) {
    if (inPath_)
        return;
    if (!painter_) {
        measure(target.normalized());
        return;
    }
    const QTransform t = logicalToImage();
    // The gradient runs from top to bottom or from left to right of the mapped rectangle, so it
    // follows any flip in the mapping.
    QLinearGradient gradient(t.map(target.topLeft()),
                             t.map(vertical ? target.bottomLeft() : target.topRight()));
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    if (!budget_.spend(t.mapRect(target)))
        return;
    applyClip();
    painter_->fillPath(t.map(rectPath(target)), gradient);
}

void GdiPlayer::gradientTriangle(const QPolygonF& corners, const QList<QColor>& colors) {
    if (inPath_ || corners.size() != 3 || colors.size() != 3)
        return;
    if (!painter_) {
        measure(corners.boundingRect());
        return;
    }
    // Shaded triangles are drawn in the mean of their corner colours.
    int r = 0, g = 0, b = 0, a = 0;
    for (const QColor& c : colors) {
        r += c.red();
        g += c.green();
        b += c.blue();
        a += c.alpha();
    }
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    if (!budget_.spend(logicalToImage().mapRect(corners.boundingRect())))
        return;
    applyClip();
    // Each channel is an integer mean. For example, reds of 255, 0 and 0 average to 85.
    painter_->fillPath(logicalToImage().map(path), QColor(r / 3, g / 3, b / 3, a / 3));
}

} // namespace deck::metafile
