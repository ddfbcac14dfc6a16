/*
 * Plays the EMF+ records carried in EMF comments onto a QPainter, and also scans them to judge
 * whether they can be played. forEachRecord walks the records of one comment: summarizeEmfPlus
 * uses it to find the header's dual flag and the first record it would not draw well, while play
 * sends each record to playRecord. Object records build brushes, pens, paths, regions, images,
 * fonts and string formats into objects_, gathering pieces of large objects in pending_, and
 * drawing records look these up by id. Coordinates run from world through the page transform to
 * device and then through deviceToImage_. state_ (world, page unit and scale, clip) is saved and
 * restored by save and container records, and the clip reaches the painter only when clipDirty_
 * says it changed. Drawing goes through budget_, which can skip it, and decodedPixels_ is shared
 * with the caller and capped per picture.
 */
#include "EmfPlusPlayer.h"

#include "../Limits.h"
#include "FontFamilies.h"
#include "MetafileFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace deck::metafile {

namespace {

constexpr quint32 emfPlusSignature = 0x2B464D45; // "EMF+"
// Bounds how deep parseRegion recurses into combining nodes.
constexpr int maxRegionDepth = 64;
// Bounds the total number of nodes in one region, since each combining node costs a pass over the
// areas below it.
constexpr int maxRegionNodes = 1024;
// Bounds the size that storeObject gathers from a continued object's pieces.
constexpr qint64 maxObjectBytes = 64LL * 1024 * 1024;
// Bounds the depth of the saved_ stack of save and container records.
constexpr qsizetype maxSavedStates = 4096;

namespace plus {
// Record types are consecutive from the header's value, which recordName relies on to index its
// names.
constexpr quint16 header = 0x4001;
constexpr quint16 endOfFile = 0x4002;
constexpr quint16 comment = 0x4003;
constexpr quint16 getDc = 0x4004;
constexpr quint16 multiFormatStart = 0x4005;
constexpr quint16 multiFormatSection = 0x4006;
constexpr quint16 multiFormatEnd = 0x4007;
constexpr quint16 object = 0x4008;
constexpr quint16 clear = 0x4009;
constexpr quint16 fillRects = 0x400A;
constexpr quint16 drawRects = 0x400B;
constexpr quint16 fillPolygon = 0x400C;
constexpr quint16 drawLines = 0x400D;
constexpr quint16 fillEllipse = 0x400E;
constexpr quint16 drawEllipse = 0x400F;
constexpr quint16 fillPie = 0x4010;
constexpr quint16 drawPie = 0x4011;
constexpr quint16 drawArc = 0x4012;
constexpr quint16 fillRegion = 0x4013;
constexpr quint16 fillPath = 0x4014;
constexpr quint16 drawPath = 0x4015;
constexpr quint16 fillClosedCurve = 0x4016;
constexpr quint16 drawClosedCurve = 0x4017;
constexpr quint16 drawCurve = 0x4018;
constexpr quint16 drawBeziers = 0x4019;
constexpr quint16 drawImage = 0x401A;
constexpr quint16 drawImagePoints = 0x401B;
constexpr quint16 drawString = 0x401C;
constexpr quint16 setRenderingOrigin = 0x401D;
constexpr quint16 setCompositingQuality = 0x4024;
constexpr quint16 save = 0x4025;
constexpr quint16 restore = 0x4026;
constexpr quint16 beginContainer = 0x4027;
constexpr quint16 beginContainerNoParams = 0x4028;
constexpr quint16 endContainer = 0x4029;
constexpr quint16 setWorldTransform = 0x402A;
constexpr quint16 resetWorldTransform = 0x402B;
constexpr quint16 multiplyWorldTransform = 0x402C;
constexpr quint16 translateWorldTransform = 0x402D;
constexpr quint16 scaleWorldTransform = 0x402E;
constexpr quint16 rotateWorldTransform = 0x402F;
constexpr quint16 setPageTransform = 0x4030;
constexpr quint16 resetClip = 0x4031;
constexpr quint16 setClipRect = 0x4032;
constexpr quint16 setClipPath = 0x4033;
constexpr quint16 setClipRegion = 0x4034;
constexpr quint16 offsetClip = 0x4035;
constexpr quint16 drawDriverString = 0x4036;
constexpr quint16 serializableObject = 0x4038;
constexpr quint16 setTsGraphics = 0x4039;
constexpr quint16 setTsClip = 0x403A;
} // namespace plus

// Record flags.
constexpr quint16 flagSolidColor = 0x8000; // S: the brush field is a colour
constexpr quint16 flagCompressed = 0x4000; // C: 16-bit integer coordinates
constexpr quint16 flagClosed = 0x2000;     // L, W, A: closed figure, winding fill, append
constexpr quint16 flagRelative = 0x0800;   // P: relative coordinates

QString recordName(quint16 type) {
    // Names are indexed by type minus the header type, so the list must keep every type in order:
    // 0x400A - 0x4001 = 9 gives "FillRects", and 0x4024 gives index 35, "SetCompositingQuality".
    static constexpr const char* names[] = {"Header",
                                            "EndOfFile",
                                            "Comment",
                                            "GetDC",
                                            "MultiFormatStart",
                                            "MultiFormatSection",
                                            "MultiFormatEnd",
                                            "Object",
                                            "Clear",
                                            "FillRects",
                                            "DrawRects",
                                            "FillPolygon",
                                            "DrawLines",
                                            "FillEllipse",
                                            "DrawEllipse",
                                            "FillPie",
                                            "DrawPie",
                                            "DrawArc",
                                            "FillRegion",
                                            "FillPath",
                                            "DrawPath",
                                            "FillClosedCurve",
                                            "DrawClosedCurve",
                                            "DrawCurve",
                                            "DrawBeziers",
                                            "DrawImage",
                                            "DrawImagePoints",
                                            "DrawString",
                                            "SetRenderingOrigin",
                                            "SetAntiAliasMode",
                                            "SetTextRenderingHint",
                                            "SetTextContrast",
                                            "SetInterpolationMode",
                                            "SetPixelOffsetMode",
                                            "SetCompositingMode",
                                            "SetCompositingQuality",
                                            "Save",
                                            "Restore",
                                            "BeginContainer",
                                            "BeginContainerNoParams",
                                            "EndContainer",
                                            "SetWorldTransform",
                                            "ResetWorldTransform",
                                            "MultiplyWorldTransform",
                                            "TranslateWorldTransform",
                                            "ScaleWorldTransform",
                                            "RotateWorldTransform",
                                            "SetPageTransform",
                                            "ResetClip",
                                            "SetClipRect",
                                            "SetClipPath",
                                            "SetClipRegion",
                                            "OffsetClip",
                                            "DrawDriverString",
                                            "StrokeFillPath",
                                            "SerializableObject",
                                            "SetTSGraphics",
                                            "SetTSClip"};
    // Types past the list, such as 0x5000, get a hex label like "EMF+ record 0x5000".
    if (type >= plus::header && type < plus::header + std::size(names))
        return QStringLiteral("EmfPlus") + QLatin1String(names[type - plus::header]);
    return QStringLiteral("EMF+ record 0x%1").arg(type, 4, 16, QLatin1Char('0'));
}

// Used on every matrix read from record data, so that a NaN or infinite float is not multiplied
// into the world transform and later coordinates.
bool finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Six floats in the order m11, m12, m21, m22, dx, dy; floats past the data read as 0.
QTransform readMatrix(LeBytes data, qint64 at) {
    return QTransform(data.f32(at), data.f32(at + 4), data.f32(at + 8), data.f32(at + 12),
                      data.f32(at + 16), data.f32(at + 20));
}

QRectF readRectF(LeBytes data, qint64 at) {
    return QRectF(data.f32(at), data.f32(at + 4), data.f32(at + 8), data.f32(at + 12));
}

// The value is taken with alpha in the top byte, as QColor::fromRgba reads it.
QColor argb(quint32 value) {
    return QColor::fromRgba(value);
}

// A cardinal spline through the points as Bézier segments.
QPainterPath cardinalSpline(const QPolygonF& points, double tension, bool closed, int first = 0,
                            int segments = -1) {
    // Each segment from i to i + 1 gets control points offset by a third of the tension times the
    // difference of its neighbours. Open curves repeat the end points and closed curves wrap
    // around. With tension 0.5 on (0,0), (3,0), (6,0), the first segment's controls are (0.5,0)
    // and (2,0).
    QPainterPath path;
    const qsizetype n = points.size();
    if (n < 2)
        return path;
    const double t = tension / 3;
    auto at = [&](qsizetype i) {
        if (closed)
            return points[((i % n) + n) % n];
        return points[std::clamp<qsizetype>(i, 0, n - 1)];
    };
    const qsizetype count = closed ? n : n - 1;
    // first and segments pick a sub-range: first 1 and segments 2 on 5 open points draw from point
    // 1 to 2 and from 2 to 3.
    const qsizetype last = segments < 0 ? count : std::min<qsizetype>(count, first + segments);
    path.moveTo(at(first));
    for (qsizetype i = first; i < last; ++i) {
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) * t;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) * t;
        path.cubicTo(c1, c2, at(i + 1));
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// Records that playRecord draws, or that change nothing drawn here. Any other type, such as
// StrokeFillPath, makes summarizeEmfPlus report the comment as unsupported.
bool supportedType(quint16 type) {
    switch (type) {
    case plus::header:
    case plus::endOfFile:
    case plus::comment:
    case plus::getDc:
    case plus::multiFormatStart:
    case plus::multiFormatSection:
    case plus::multiFormatEnd:
    case plus::object:
    case plus::clear:
    case plus::fillRects:
    case plus::drawRects:
    case plus::fillPolygon:
    case plus::drawLines:
    case plus::fillEllipse:
    case plus::drawEllipse:
    case plus::fillPie:
    case plus::drawPie:
    case plus::drawArc:
    case plus::fillRegion:
    case plus::fillPath:
    case plus::drawPath:
    case plus::fillClosedCurve:
    case plus::drawClosedCurve:
    case plus::drawCurve:
    case plus::drawBeziers:
    case plus::drawImage:
    case plus::drawImagePoints:
    case plus::drawString:
    case plus::save:
    case plus::restore:
    case plus::beginContainer:
    case plus::beginContainerNoParams:
    case plus::endContainer:
    case plus::setWorldTransform:
    case plus::resetWorldTransform:
    case plus::multiplyWorldTransform:
    case plus::translateWorldTransform:
    case plus::scaleWorldTransform:
    case plus::rotateWorldTransform:
    case plus::setPageTransform:
    case plus::resetClip:
    case plus::setClipRect:
    case plus::setClipPath:
    case plus::setClipRegion:
    case plus::offsetClip:
    case plus::drawDriverString:
    case plus::serializableObject:
    case plus::setTsGraphics:
    case plus::setTsClip:
        return true;
    default:
        // rendering hints change nothing drawn here
        return type >= plus::setRenderingOrigin && type <= plus::setCompositingQuality;
    }
}

// Calls `visit(type, flags, data)` for each EMF+ record of a comment; false when the records
// do not fit the comment.
template <typename Visit> bool forEachRecord(LeBytes comment, Visit&& visit) {
    // A comment without the EMF+ signature holds no EMF+ records; nothing is visited and it still
    // counts as fitting.
    if (comment.u32(0) != emfPlusSignature)
        return true;
    qint64 at = 4;
    // Each record has a 2-byte type, 2-byte flags, a 4-byte size that counts the 12-byte header,
    // and a 4-byte data size. Bytes fewer than a header at the end are ignored. A visitor that
    // returns false ends the walk while still reporting a fit.
    while (comment.has(at, 12)) {
        const quint16 type = comment.u16(at);
        const quint16 flags = comment.u16(at + 2);
        const quint32 size = comment.u32(at + 4);
        const quint32 dataSize = comment.u32(at + 8);
        // A size below the header, not a multiple of 4, running past the comment, or smaller than
        // its data ends the walk as a misfit.
        if (size < 12 || size % 4 != 0 || !comment.has(at, size) || dataSize > size - 12)
            return false;
        if (!visit(type, flags, comment.sub(at + 12, dataSize)))
            return true;
        at += size;
    }
    return true;
}

// Whether a pen object's lines end in anchors or custom caps (arrowheads and the like).
bool penEndsInShapes(LeBytes pen) {
    // Follows the same field order as parsePen: a 24-byte transform after the width when bit 0x01
    // is set, then the start cap (0x02) and the end cap (0x04). A cap value of 0x10 or more
    // counts, as do the 0x1800 bits that parsePen reads as custom caps.
    const quint32 flags = pen.u32(8);
    if (flags & 0x1800)
        return true;
    qint64 at = 20 + ((flags & 0x01) ? 24 : 0);
    if ((flags & 0x02) && pen.i32(at) >= 0x10)
        return true;
    at += (flags & 0x02) ? 4 : 0;
    return (flags & 0x04) && pen.i32(at) >= 0x10;
}

} // namespace

void summarizeEmfPlus(LeBytes comment, EmfPlusSummary& summary) {
    // present and dual come from the header record. Every record is visited, so only the first
    // unsupported one is named.
    const bool fits = forEachRecord(comment, [&](quint16 type, quint16 flags, LeBytes data) {
        if (type == plus::header) {
            summary.present = true;
            summary.dual = (flags & 1) != 0;
        }
        // Pens whose lines end in caps or anchors: the EMF records draw those better.
        const qint64 objectAt = (flags & 0x8000) ? 4 : 0;
        // Object type 2 is a pen in parseObject's numbering.
        const bool cappedPen = type == plus::object && ((flags >> 8) & 0x7F) == 2 &&
                               penEndsInShapes(data.from(objectAt));
        const bool unsupported = !supportedType(type) || cappedPen ||
                                 (type == plus::drawDriverString && (data.u32(4) & 1) == 0);
        if (unsupported && summary.firstUnsupported.isEmpty())
            summary.firstUnsupported = recordName(type);
        return true;
    });
    // A misfit is named only when no earlier record was already reported.
    if (!fits && summary.firstUnsupported.isEmpty())
        summary.firstUnsupported = QStringLiteral("damaged EMF+ records");
}

// The painter, pixel counter and budget are held by reference and must outlive the player.
EmfPlusPlayer::EmfPlusPlayer(QPainter& painter, const QTransform& deviceToImage, QRectF imageRect,
                             int depth, qint64& decodedPixels, PaintBudget& budget)
    : painter_(painter), deviceToImage_(deviceToImage), imageRect_(imageRect), depth_(depth),
      decodedPixels_(decodedPixels), budget_(budget) {}

Error EmfPlusPlayer::recordError(const QString& what, ErrorCause cause) const {
    // The message leads with the record's name, e.g. "EmfPlusFillRects: 3 rectangles do not fit
    // the record".
    return makeError(cause, QStringLiteral("%1: %2").arg(recordName(currentType_), what));
}

Status EmfPlusPlayer::play(LeBytes comment) {
    // getDc_ is cleared before every record, so after play it is true only when the last record
    // played was GetDC.
    getDc_ = false;
    Status result = Nothing{};
    const bool fits = forEachRecord(comment, [&](quint16 type, quint16 flags, LeBytes data) {
        currentType_ = type;
        getDc_ = false;
        result = playRecord(type, flags, data);
        // A failing record stops the walk, and its error wins over a misfit reported by the walk.
        return result.ok();
    });
    if (!result)
        return result;
    if (!fits)
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("EMF+ records do not fit their comment"));
    return Nothing{};
}

// ---------------------------------------------------------------------------------------
// Transforms and drawing

QTransform EmfPlusPlayer::pageToDevice() const {
    // Gives device units per page unit from the header's dpi: millimetres at 96 dpi with scale 1
    // give 96 / 25.4 ≈ 3.78.
    double perUnitX = 1, perUnitY = 1;
    switch (state_.pageUnit) {
    case 3: // point
        perUnitX = dpiX_ / 72;
        perUnitY = dpiY_ / 72;
        break;
    case 4: // inch
        perUnitX = dpiX_;
        perUnitY = dpiY_;
        break;
    case 5: // document, 1/300 inch
        perUnitX = dpiX_ / 300;
        perUnitY = dpiY_ / 300;
        break;
    case 6: // millimetre
        perUnitX = dpiX_ / 25.4;
        perUnitY = dpiY_ / 25.4;
        break;
    default: // world, display and pixel
        break;
    }
    return QTransform::fromScale(perUnitX * state_.pageScale, perUnitY * state_.pageScale);
}

QTransform EmfPlusPlayer::worldToImage() const {
    // Qt transforms apply left to right here: world first, then page, then deviceToImage_.
    return state_.world * pageToDevice() * deviceToImage_;
}

void EmfPlusPlayer::applyClip() {
    // The clip is pushed lazily, right before painting, so a run of clip records costs one painter
    // update.
    if (!clipDirty_)
        return;
    clipDirty_ = false;
    if (state_.clip) {
        painter_.setClipPath(*state_.clip);
        painter_.setClipping(true);
    } else {
        painter_.setClipping(false);
    }
}

void EmfPlusPlayer::combineClip(const QPainterPath& image, int mode) {
    // The image rectangle grown by 2 pixels stands for "no clip", so combining with no current
    // clip acts on the whole picture.
    QPainterPath everything;
    everything.addRect(imageRect_.adjusted(-2, -2, 2, 2));
    const QPainterPath current = state_.clip ? *state_.clip : everything;
    // Past a budget of work, areas are combined as their bounding boxes.
    clipWork_ += current.elementCount() + image.elementCount();
    if (clipWork_ > 200000) {
        QRectF box = current.boundingRect();
        if (mode == 0)
            box = image.boundingRect();
        else if (mode == 1)
            box = box.intersected(image.boundingRect());
        else if (mode == 2 || mode == 3)
            box = box.united(image.boundingRect());
        QPainterPath path;
        path.addRect(box);
        state_.clip = path;
        clipDirty_ = true;
        return;
    }
    switch (mode) {
    case 0: // replace
        state_.clip = image;
        break;
    case 1: // intersect
        state_.clip = current.intersected(image);
        break;
    case 2: // union
        // A union with no current clip stays the whole picture, which already covers the new area.
        state_.clip = state_.clip ? current.united(image) : everything;
        break;
    case 3: // xor
        // Xor is each area with the other taken away, joined.
        state_.clip = current.subtracted(image).united(image.subtracted(current));
        break;
    case 4: // exclude
        state_.clip = current.subtracted(image);
        break;
    case 5: // complement
        state_.clip = image.subtracted(current);
        break;
    default:
        break;
    }
    // An area built from thousands of pieces is kept as its bounding box.
    if (state_.clip && state_.clip->elementCount() > 4096) {
        QPainterPath box;
        box.addRect(state_.clip->boundingRect());
        state_.clip = box;
    }
    clipDirty_ = true;
}

QBrush EmfPlusPlayer::imageBrush(const Brush& brush) const {
    // Texture and gradient brushes are laid out in world space, so their transform follows the
    // world, page and image transforms. Solid and hatch brushes keep the painter's default.
    QBrush result = brush.brush;
    if (brush.layoutInWorld)
        result.setTransform(brush.worldToBrush * worldToImage());
    return result;
}

QPen EmfPlusPlayer::imagePen(const Pen& pen) const {
    // The pen's width is scaled by the square root of the determinant, the mean scale of the
    // transform: scaling x by 4 and y by 1 gives determinant 4 and factor 2. Widths under 1 pixel,
    // zero or NaN become 1, and widths are capped at 1e6.
    const QTransform t = pen.transform * worldToImage();
    const double scale = std::sqrt(std::abs(t.determinant()));
    double width = pen.width * scale;
    if (!(width >= 1))
        width = 1;
    QPen result(pen.brush, std::min(width, 1e6));
    result.setCapStyle(pen.cap);
    result.setJoinStyle(pen.join);
    result.setMiterLimit(pen.miterLimit);
    if (!pen.dashes.isEmpty())
        result.setDashPattern(pen.dashes);
    return result;
}

void EmfPlusPlayer::fill(const QPainterPath& world, const Brush& brush) {
    // Fills are budgeted by their control-point box in image pixels; a refused fill is skipped
    // without an error. A hatch brush's background is painted first so that the gaps in the hatch
    // show it.
    const QPainterPath image = worldToImage().map(world);
    if (!budget_.spend(image.controlPointRect()))
        return;
    applyClip();
    if (brush.background)
        painter_.fillPath(image, *brush.background);
    painter_.fillPath(image, imageBrush(brush));
}

void EmfPlusPlayer::stroke(const QPainterPath& world, const Pen& pen) {
    // The dash period is the dash list times the pen width: {3, 1} at width 2 gives 8. An extent
    // of 4000 pixels over 500 elements gives 4000 * 500 / 8 = 250000, above the limit, so the
    // stroke is drawn solid.
    applyClip();
    QPen qpen = imagePen(pen);
    const QPainterPath image = worldToImage().map(world);
    if (!pen.dashes.isEmpty()) {
        // Dashing costs time for each dash: very long dashed strokes are drawn solid.
        const QRectF box = image.controlPointRect();
        double period = 0;
        for (qreal length : pen.dashes)
            period += length * qpen.widthF();
        const double extent =
            std::min(box.width() + box.height(), 4 * (imageRect_.width() + imageRect_.height()));
        if (!(period > 0) ||
            extent * std::max<qsizetype>(1, image.elementCount()) / period > 200000)
            qpen.setStyle(Qt::SolidLine);
    }
    if (!budget_.spendStroke(image, qpen.widthF()))
        return;
    painter_.strokePath(image, qpen);
    if (pen.startArrow.isEmpty() && pen.endArrow.isEmpty())
        return;
    // Arrowheads go only on open figures, those whose first and last points differ.
    const bool open =
        world.elementCount() > 1 &&
        QPointF(world.elementAt(world.elementCount() - 1)) != QPointF(world.elementAt(0));
    if (open && !pen.startArrow.isEmpty())
        drawArrowhead(world, true, pen.startArrow, pen);
    if (open && !pen.endArrow.isEmpty())
        drawArrowhead(world, false, pen.endArrow, pen);
}

void EmfPlusPlayer::drawArrowhead(const QPainterPath& world, bool atStart, QSizeF size,
                                  const Pen& pen) {
    // The tip is the figure's end; the head points the way the figure leaves it, from the
    // nearest control point apart from the end (the tangent of a line or a curve there).
    const int count = world.elementCount();
    // The head is built in world units, with its size given in pen widths: the default (3, 3) at
    // width 2 puts the base 6 units behind the tip and makes it 6 units wide. The 1e-3 floor keeps
    // a zero-width pen's head from collapsing to a point. The head is filled with the pen brush's
    // colour, so a gradient pen gives a single-colour head.
    const QPointF tip = world.elementAt(atStart ? 0 : count - 1);
    QPointF along;
    // Points equal to the tip are skipped until one gives a direction.
    for (int step = 1; step < count && along.isNull(); ++step) {
        const QPointF away = tip - QPointF(world.elementAt(atStart ? step : count - 1 - step));
        const double length = std::hypot(away.x(), away.y());
        if (!std::isfinite(length))
            return;
        if (length > 1e-9)
            along = away / length;
    }
    if (along.isNull() || !std::isfinite(tip.x()) || !std::isfinite(tip.y()))
        return;
    const double width = std::max(pen.width, 1e-3);
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip - along * size.height() * width;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + across * size.width() * width / 2);
    head.lineTo(base - across * size.width() * width / 2);
    head.closeSubpath();
    const QPainterPath image = worldToImage().map(head);
    if (budget_.spend(image.controlPointRect()))
        painter_.fillPath(image, pen.brush.color());
}

std::optional<EmfPlusPlayer::Brush> EmfPlusPlayer::brushFor(quint16 flags, quint32 brushId) const {
    // With the solid-colour flag, the id field holds the colour itself. Otherwise an id past the
    // table, or one holding another kind of object, gives nullopt, and callers then draw nothing.
    if (flags & flagSolidColor) {
        Brush brush;
        brush.brush = QBrush(argb(brushId));
        return brush;
    }
    if (brushId >= objects_.size())
        return std::nullopt;
    if (const auto* brush = std::get_if<Brush>(&objects_[brushId]))
        return *brush;
    return std::nullopt;
}

const EmfPlusPlayer::Pen* EmfPlusPlayer::penFor(quint32 id) const {
    if (id >= objects_.size())
        return nullptr;
    return std::get_if<Pen>(&objects_[id]);
}

Result<QList<QRectF>> EmfPlusPlayer::rects(LeBytes data, qint64 at, quint32 count,
                                           bool compressed) {
    // A compressed rectangle is four 16-bit integers; otherwise it is four floats. The whole count
    // is checked in qint64 before reserving, so a huge count in a short record fails first.
    const qint64 size = compressed ? 8 : 16;
    if (!data.has(at, qint64(count) * size))
        return recordError(QStringLiteral("%1 rectangles do not fit the record").arg(count));
    QList<QRectF> result;
    result.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 r = at + i * size;
        result.append(compressed
                          ? QRectF(data.i16(r), data.i16(r + 2), data.i16(r + 4), data.i16(r + 6))
                          : readRectF(data, r));
    }
    return result;
}

Result<QPolygonF> EmfPlusPlayer::points(LeBytes data, qint64 at, quint32 count, quint16 flags) {
    QPolygonF result;
    if (flags & flagRelative) {
        // Each coordinate is 7 bits in one byte or 15 bits in two, relative to the last point.
        if (!data.has(at, count)) // at least a byte a coordinate pair
            return recordError(QStringLiteral("%1 points do not fit the record").arg(count));
        result.reserve(count);
        QPointF last;
        auto read = [&](double& value) {
            const quint8 first = data.u8(at);
            if (!data.has(at, 1))
                return false;
            if (first & 0x80) {
                if (!data.has(at, 2))
                    return false;
                // Two bytes give 15 bits with a sign at 0x4000: 0xFF 0xFF gives -1. One byte gives
                // 7 bits with a sign at 0x40: 0x7F gives -1 and 0x3F gives 63.
                int v = (first & 0x7F) << 8 | data.u8(at + 1);
                if (v & 0x4000)
                    v -= 0x8000;
                value = v;
                at += 2;
            } else {
                value = (first & 0x40) ? int(first) - 0x80 : int(first);
                at += 1;
            }
            return true;
        };
        for (quint32 i = 0; i < count; ++i) {
            double dx = 0, dy = 0;
            if (!read(dx) || !read(dy))
                return recordError(QStringLiteral("relative points run past the record"));
            // Each point is the previous one plus its delta, starting from (0, 0).
            last += QPointF(dx, dy);
            result.append(last);
        }
        return result;
    }
    const bool compressed = flags & flagCompressed;
    // An absolute point is two 16-bit integers when compressed, otherwise two floats.
    const qint64 size = compressed ? 4 : 8;
    if (!data.has(at, qint64(count) * size))
        return recordError(QStringLiteral("%1 points do not fit the record").arg(count));
    result.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 p = at + i * size;
        result.append(compressed ? QPointF(data.i16(p), data.i16(p + 2))
                                 : QPointF(data.f32(p), data.f32(p + 4)));
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Objects

Result<EmfPlusPlayer::Brush> EmfPlusPlayer::parseBrush(LeBytes data) {
    // The brush type is at 4 and its fields follow from 8.
    Brush brush;
    const quint32 type = data.u32(4);
    switch (type) {
    case 0: // solid
        brush.brush = QBrush(argb(data.u32(8)));
        return brush;
    case 1: { // hatch
        const quint32 style = data.u32(8);
        const QColor fore = argb(data.u32(12));
        const QColor back = argb(data.u32(16));
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        if (style < 6) {
            // Styles 0 to 5 have Qt patterns; the back colour goes to fill, which paints it under
            // the hatch.
            brush.brush = QBrush(fore, hatches[style]);
            brush.background = back;
        } else {
            // Finer hatches and percentages show as the blend of their two colours.
            brush.brush =
                QBrush(QColor((fore.red() + back.red()) / 2, (fore.green() + back.green()) / 2,
                              (fore.blue() + back.blue()) / 2, (fore.alpha() + back.alpha()) / 2));
        }
        return brush;
    }
    case 2: { // texture
        const quint32 flags = data.u32(8);
        qint64 at = 16;
        QTransform transform;
        // Flag bit 0x02 puts a transform at 16 before the image, so the image starts 24 bytes
        // later.
        if (flags & 0x02) {
            transform = readMatrix(data, at);
            at += 24;
        }
        auto image = parseImage(data.from(at));
        if (!image)
            return image.error();
        brush.brush = QBrush(*image);
        // A non-finite transform falls back to identity.
        brush.worldToBrush = finite(transform) ? transform : QTransform();
        brush.layoutInWorld = true;
        return brush;
    }
    case 3: { // path gradient: the centre and surrounding colours mixed
        // The centre colour is averaged with the surrounding colours that fit the data, up to 256,
        // and used counts every colour added. Black with one white neighbour gives 127 in each
        // channel.
        const QColor centre = argb(data.u32(16));
        const quint32 surrounding = data.u32(28);
        int r = centre.red(), g = centre.green(), b = centre.blue(), a = centre.alpha();
        const quint32 count = std::min<quint32>(surrounding, 256);
        quint32 used = 1;
        for (quint32 i = 0; i < count && data.has(32 + 4 * qint64(i), 4); ++i, ++used) {
            const QColor c = argb(data.u32(32 + 4 * i));
            r += c.red();
            g += c.green();
            b += c.blue();
            a += c.alpha();
        }
        brush.brush = QBrush(QColor(int(r / used), int(g / used), int(b / used), int(a / used)));
        return brush;
    }
    case 4: { // linear gradient along the rectangle's width
        if (!data.has(0, 48))
            return recordError(QStringLiteral("gradient brush truncated"));
        const quint32 flags = data.u32(8);
        const QRectF box = readRectF(data, 16);
        // The gradient runs across the top edge of the rectangle from the colour at 32 to the one
        // at 36, so it varies only along the rectangle's width.
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, argb(data.u32(32)));
        gradient.setColorAt(1, argb(data.u32(36)));
        const int wrap = data.i32(12);
        // Wrap mode 0 repeats, 4 pads, and any other value reflects.
        gradient.setSpread(wrap == 0   ? QGradient::RepeatSpread
                           : wrap == 4 ? QGradient::PadSpread
                                       : QGradient::ReflectSpread);
        QTransform transform;
        if ((flags & 0x02) && data.has(48, 24))
            transform = readMatrix(data, 48);
        brush.brush = QBrush(gradient);
        // A non-invertible transform is dropped for identity.
        brush.worldToBrush =
            finite(transform) && transform.isInvertible() ? transform : QTransform();
        brush.layoutInWorld = true;
        return brush;
    }
    default:
        return recordError(QStringLiteral("brush type %1").arg(type),
                           ErrorCause::PictureUndecodable);
    }
}

Result<EmfPlusPlayer::Pen> EmfPlusPlayer::parsePen(LeBytes data) {
    Pen pen;
    const quint32 flags = data.u32(8);
    // Optional fields follow the width in flag-bit order. at must advance over every present
    // field, even those not used (0x40, 0x80, 0x200), or every later field and the brush would be
    // read from the wrong place.
    pen.width = data.f32(16);
    if (!std::isfinite(pen.width) || pen.width < 0)
        pen.width = 1;
    qint64 at = 20;
    // Cap values 1 and 0x11 give square ends, 2 and 0x12 round ends, and any other value flat
    // ends.
    auto capStyle = [](qint32 cap) {
        switch (cap) {
        case 1:
        case 0x11:
            return Qt::SquareCap;
        case 2:
        case 0x12:
            return Qt::RoundCap;
        default:
            return Qt::FlatCap;
        }
    };
    if (flags & 0x01) {
        const QTransform transform = readMatrix(data, at);
        if (finite(transform) && transform.isInvertible())
            pen.transform = transform;
        at += 24;
    }
    // Anchor caps (0x10 and up) end a line in a shape; they are drawn as arrowheads.
    const QSizeF anchor(3, 3);
    if (flags & 0x02) {
        const qint32 cap = data.i32(at);
        pen.cap = capStyle(cap);
        if (cap >= 0x10 && cap <= 0x14)
            pen.startArrow = anchor;
        at += 4;
    }
    if (flags & 0x04) {
        const qint32 cap = data.i32(at);
        // QPen has one cap style for both ends, so the end cap sets it only when no start cap did.
        if (!(flags & 0x02))
            pen.cap = capStyle(cap);
        if (cap >= 0x10 && cap <= 0x14)
            pen.endArrow = anchor;
        at += 4;
    }
    if (flags & 0x08) {
        const quint32 join = data.u32(at);
        pen.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::RoundJoin : Qt::MiterJoin;
        at += 4;
    }
    if (flags & 0x10) {
        const float limit = data.f32(at);
        if (std::isfinite(limit) && limit > 0 && limit < 1000)
            pen.miterLimit = limit;
        at += 4;
    }
    qint32 lineStyle = 0;
    if (flags & 0x20) {
        lineStyle = data.i32(at);
        at += 4;
    }
    if (flags & 0x40)
        at += 4;
    if (flags & 0x80)
        at += 4;
    if (flags & 0x100) {
        const quint32 count = data.u32(at);
        // Each length under 0.01, including zero and NaN, becomes 0.01, which keeps the dash
        // period above zero.
        if (count > 256 || !data.has(at + 4, 4 * qint64(count)))
            return recordError(QStringLiteral("pen dash pattern of %1 lengths").arg(count));
        for (quint32 i = 0; i < count; ++i) {
            const float length = data.f32(at + 4 + 4 * qint64(i));
            pen.dashes.append(std::isfinite(length) && length > 0.01f ? length : 0.01);
        }
        at += 4 + 4 * qint64(count);
    }
    if (flags & 0x200)
        at += 4;
    if (flags & 0x400) {
        const quint32 count = data.u32(at);
        if (!data.has(at + 4, 4 * qint64(count)))
            return recordError(QStringLiteral("pen compound data truncated"));
        at += 4 + 4 * qint64(count);
    }
    // A custom cap is a size followed by that many bytes. A value of 1 at +8 marks an adjustable
    // arrow with its width and height at +12 and +16. Either cap replaces the anchor arrow already
    // set for its end.
    for (quint32 capFlag : {0x800u, 0x1000u}) {
        if (flags & capFlag) {
            const quint32 size = data.u32(at);
            if (!data.has(at + 4, size))
                return recordError(QStringLiteral("pen line cap truncated"));
            // A custom cap: an adjustable arrow gives its width and height in pen widths;
            // other custom caps are drawn as a plain arrowhead.
            QSizeF arrow = anchor;
            if (data.u32(at + 8) == 1) {
                const float width = data.f32(at + 12);
                const float height = data.f32(at + 16);
                if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 &&
                    width < 100 && height < 100)
                    arrow = QSizeF(width, height);
            }
            (capFlag == 0x800u ? pen.startArrow : pen.endArrow) = arrow;
            at += 4 + size;
        }
    }
    // Line styles 1 to 4 have preset patterns in pen widths. An explicit dash array takes
    // precedence over them, but style 0, solid, clears even an explicit one.
    if (lineStyle >= 1 && lineStyle <= 4 && pen.dashes.isEmpty()) {
        static const QList<qreal> patterns[] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
        pen.dashes = patterns[lineStyle - 1];
    }
    if (lineStyle == 0)
        pen.dashes.clear();
    // QPen dash patterns come in dash and space pairs, so an odd list repeats its last length: {3,
    // 1, 1} becomes {3, 1, 1, 1}.
    if (pen.dashes.size() % 2)
        pen.dashes.append(pen.dashes.last());
    // The brush follows all the optional fields. Only its QBrush is kept, so a hatch background or
    // texture layout does not reach the pen.
    auto brush = parseBrush(data.from(at));
    if (!brush)
        return brush.error();
    pen.brush = brush->brush;
    return pen;
}

Result<QPainterPath> EmfPlusPlayer::parsePath(LeBytes data) {
    // The point count is at 4 and the path flags at 8; the points start at 12.
    const quint32 count = data.u32(4);
    const quint32 flags = data.u32(8);
    if (!data.has(0, 12))
        return recordError(QStringLiteral("path truncated"));
    // Path point flags: 0x4000 16-bit, 0x1000 run-length types, 0x0800 relative points.
    QPolygonF pointList;
    qint64 typesAt = 0;
    if (flags & 0x0800) {
        auto relative = points(data, 12, count, flagRelative);
        if (!relative)
            return relative.error();
        pointList = *relative;
        // Where relative points end is found by reading them again.
        qint64 at = 12;
        for (quint32 i = 0; i < 2 * count; ++i)
            at += (data.u8(at) & 0x80) ? 2 : 1;
        typesAt = at;
    } else {
        auto absolute = points(data, 12, count, (flags & 0x4000) ? flagCompressed : 0);
        if (!absolute)
            return absolute.error();
        pointList = *absolute;
        // Five compressed points end at 12 + 5 * 4 = 32.
        typesAt = 12 + qint64(count) * ((flags & 0x4000) ? 4 : 8);
    }
    QByteArray types;
    types.reserve(count);
    qint64 at = typesAt;
    while (quint32(types.size()) < count) {
        if (!data.has(at, 1))
            return recordError(QStringLiteral("path point types truncated"));
        const quint8 first = data.u8(at);
        // With run-length types, a byte with 0x40 set gives a run length in its low 6 bits and the
        // type in the next byte: 0x43 0x01 gives three points of type 1.
        if ((flags & 0x1000) && (first & 0x40)) {
            const int run = first & 0x3F;
            const char type = char(data.u8(at + 1));
            for (int i = 0; i < run && quint32(types.size()) < count; ++i)
                types.append(type);
            at += 2;
        } else {
            types.append(char(first));
            at += 1;
        }
    }
    QPainterPath path;
    for (quint32 i = 0; i < count; ++i) {
        const quint8 type = quint8(types[i]);
        const QPointF& point = pointList[i];
        // The low three bits give the type: 0 starts a figure, 3 starts a Bézier that uses this
        // point and the next two, and any other value draws a line. A Bézier with fewer than two
        // points after it is dropped. The 0x80 test after a Bézier looks at its last point.
        switch (type & 0x07) {
        case 0:
            path.moveTo(point);
            break;
        case 3:
            if (i + 2 < count) {
                path.cubicTo(point, pointList[i + 1], pointList[i + 2]);
                i += 2;
            }
            break;
        default:
            path.lineTo(point);
            break;
        }
        if (quint8(types[i]) & 0x80)
            path.closeSubpath();
    }
    return path;
}

Result<EmfPlusPlayer::Region> EmfPlusPlayer::parseRegion(LeBytes data) {
    // The node lambda recurses for combining nodes, moving the shared at forward as it reads. The
    // nodes counter spans the whole region, while depth counts only one path down it.
    qint64 at = 8; // version, node count
    int nodes = 0;
    std::function<Result<Region>(int)> node = [&](int depth) -> Result<Region> {
        // Each combining node costs a pass over the areas below it.
        if (++nodes > maxRegionNodes)
            return recordError(QStringLiteral("region of more than %1 parts").arg(maxRegionNodes),
                               ErrorCause::LimitExceeded);
        if (depth > maxRegionDepth)
            return recordError(QStringLiteral("region nested deeper than %1").arg(maxRegionDepth),
                               ErrorCause::LimitExceeded);
        if (!data.has(at, 4))
            return recordError(QStringLiteral("region truncated"));
        const quint32 type = data.u32(at);
        at += 4;
        Region region;
        switch (type) {
        case 0x10000000: // rectangle
            if (!data.has(at, 16))
                return recordError(QStringLiteral("region truncated"));
            region.area.addRect(readRectF(data, at));
            at += 16;
            return region;
        case 0x10000001: { // path
            const quint32 size = data.u32(at);
            if (!data.has(at + 4, size))
                return recordError(QStringLiteral("region path truncated"));
            auto path = parsePath(data.sub(at + 4, size));
            if (!path)
                return path.error();
            region.area = *path;
            at += 4 + size;
            return region;
        }
        case 0x10000002: // empty
            return region;
        case 0x10000003: // infinite
            region.infinite = true;
            return region;
        default:
            break;
        }
        // Types 1 to 5 combine two child nodes, read left then right in file order: intersect,
        // union, xor, left minus right, and right minus left.
        if (type < 1 || type > 5)
            return recordError(QStringLiteral("region node type 0x%1").arg(type, 0, 16));
        auto left = node(depth + 1);
        if (!left)
            return left.error();
        auto right = node(depth + 1);
        if (!right)
            return right.error();
        QPainterPath everything;
        // An infinite child stands in as a square 2e7 units wide. Only a union keeps the infinite
        // mark; every other combination yields a finite area.
        everything.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
        const QPainterPath a = left->infinite ? everything : left->area;
        const QPainterPath b = right->infinite ? everything : right->area;
        switch (type) {
        case 1:
            region.area = a.intersected(b);
            break;
        case 2:
            region.area = a.united(b);
            region.infinite = left->infinite || right->infinite;
            break;
        case 3:
            region.area = a.subtracted(b).united(b.subtracted(a));
            break;
        case 4:
            region.area = a.subtracted(b);
            break;
        default:
            region.area = b.subtracted(a);
            break;
        }
        return region;
    };
    return node(0);
}

Result<QImage> EmfPlusPlayer::parseImage(LeBytes data) {
    // A bitmap has width at 8, height at 12, stride at 16, pixel format at 20 and kind at 24, with
    // its data from 28. Its declared size is added to decodedPixels_ before decoding, even for a
    // compressed picture whose real size may differ.
    const quint32 type = data.u32(4);
    if (type == 1) { // bitmap
        const qint64 width = data.i32(8);
        const qint64 height = data.i32(12);
        const qint64 stride = data.i32(16);
        const quint32 format = data.u32(20);
        const quint32 kind = data.u32(24);
        if (width <= 0 || height <= 0)
            return recordError(QStringLiteral("bitmap of %1 x %2").arg(width).arg(height),
                               ErrorCause::PictureUndecodable);
        if (width * height > limits::maxImagePixels)
            return recordError(QStringLiteral("bitmap of %1 x %2").arg(width).arg(height),
                               ErrorCause::LimitExceeded);
        decodedPixels_ += width * height;
        if (decodedPixels_ > maxDecodedPixelsPerPicture)
            return recordError(QStringLiteral("bitmaps together have more than %1 pixels")
                                   .arg(maxDecodedPixelsPerPicture),
                               ErrorCause::LimitExceeded);
        const LeBytes pixels = data.from(28);
        // The reader chooses the format from the bytes. The declared width and height only counted
        // toward the limits above.
        if (kind == 1) { // PNG, JPEG, GIF and friends
            QByteArray bytes(pixels.data(), pixels.size());
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            if (size.isValid() && qint64(size.width()) * size.height() > limits::maxImagePixels)
                return recordError(QStringLiteral("embedded picture too large"),
                                   ErrorCause::LimitExceeded);
            const QImage image = reader.read();
            if (image.isNull())
                return recordError(QStringLiteral("embedded picture unreadable"),
                                   ErrorCause::PictureUndecodable);
            return image;
        }
        qint64 at = 0;
        QList<QRgb> palette;
        // The bits a pixel come from the format's second byte: 0x00021808 gives 0x18, 24 bits.
        const int bits = int((format >> 8) & 0xFF);
        // An indexed format is preceded by a palette: flags at 0, count at 4 and colours from 8,
        // with the pixels after it.
        if (format & 0x00010000) { // indexed: a palette comes first
            const quint32 count = pixels.u32(4);
            if (count > 256 || !pixels.has(8, 4 * qint64(count)))
                return recordError(QStringLiteral("bitmap palette of %1 colours").arg(count));
            for (quint32 i = 0; i < count; ++i)
                palette.append(pixels.u32(8 + 4 * i));
            at = 8 + 4 * qint64(count);
        }
        const qint64 rowBytes = (width * bits + 7) / 8;
        // Width 10 at 4 bits gives 5 row bytes. A stride smaller than that is replaced by the row
        // size rounded up to 4, which is 8. The last row only needs its own row bytes, not a whole
        // step.
        const qint64 step = std::abs(stride) >= rowBytes ? std::abs(stride) : ((rowBytes + 3) & ~3);
        if (bits == 0 || !pixels.has(at, step * (height - 1) + rowBytes))
            return recordError(QStringLiteral("bitmap pixels truncated"),
                               ErrorCause::PictureUndecodable);
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        if (image.isNull())
            return recordError(QStringLiteral("no memory for the bitmap"),
                               ErrorCause::LimitExceeded);
        for (qint64 y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uchar*>(pixels.data() + at + y * step);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (qint64 x = 0; x < width; ++x) {
                switch (format) {
                case 0x00030101:
                case 0x00030402:
                case 0x00030803: {
                    const qint64 bit = x * bits;
                    // At 4 bits, x 3 is bit 12: byte 1 shifted by 8 - 4 - 4 = 0, the low nibble.
                    // An index past the palette gives opaque black.
                    const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                    out[x] = index < palette.size() ? palette[index] : 0xFF000000u;
                    break;
                }
                case 0x00021005: { // RGB 555
                    const int v = row[2 * x] | row[2 * x + 1] << 8;
                    // Each 5-bit channel is scaled to 255: 31 gives 255 and 16 gives 131.
                    out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                                  (v & 31) * 255 / 31);
                    break;
                }
                case 0x00021006: { // RGB 565
                    const int v = row[2 * x] | row[2 * x + 1] << 8;
                    out[x] = qRgb(((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63,
                                  (v & 31) * 255 / 31);
                    break;
                }
                case 0x00021808:
                    out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    break;
                case 0x00022009:
                    out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                    break;
                case 0x0026200A:
                    out[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                    break;
                case 0x000E200B: { // premultiplied
                    const int a = row[4 * x + 3];
                    // The premultiplication is undone: alpha 128 with a stored red of 64 gives 64
                    // * 255 / 128 = 127. Alpha 0 gives a fully transparent pixel.
                    out[x] = a == 0 ? 0
                                    : qRgba(std::min(255, row[4 * x + 2] * 255 / a),
                                            std::min(255, row[4 * x + 1] * 255 / a),
                                            std::min(255, row[4 * x] * 255 / a), a);
                    break;
                }
                default:
                    // An unknown format fails at its first pixel.
                    return recordError(QStringLiteral("pixel format 0x%1").arg(format, 0, 16),
                                       ErrorCause::PictureUndecodable);
                }
            }
        }
        return image;
    }
    // The embedded metafile is drawn whole into a transparent bitmap the size of the image
    // rectangle, at 3780 dots a metre (about 96 an inch). Kinds 1 and 2 go to the WMF player and
    // others to the EMF player, one level deeper. The "metafile" text later tells drawImage to use
    // the whole bitmap.
    if (type == 2) { // a metafile drawn into a bitmap
        const quint32 kind = data.u32(8);
        const quint32 size = data.u32(12);
        if (!data.has(16, size))
            return recordError(QStringLiteral("embedded metafile truncated"));
        if (depth_ + 1 >= maxPictureNesting)
            return recordError(
                QStringLiteral("metafiles nested more than %1 deep").arg(maxPictureNesting),
                ErrorCause::LimitExceeded);
        const QByteArray bytes = data.bytes(16, size);
        const QSize pixels = imageRect_.size().toSize().expandedTo(QSize(1, 1));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return recordError(QStringLiteral("no memory for the embedded metafile"),
                               ErrorCause::LimitExceeded);
        image.fill(Qt::transparent);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const Status drawn = (kind == 1 || kind == 2) ? renderWmf(bytes, image, depth_ + 1)
                                                      : renderEmf(bytes, image, depth_ + 1);
        if (!drawn)
            return recordError(drawn.error().detail, drawn.error().cause);
        // Drawn whole at the picture's size: its source rectangles do not apply.
        image.setText(QStringLiteral("metafile"), QStringLiteral("1"));
        return image;
    }
    return recordError(QStringLiteral("image type %1").arg(type), ErrorCause::PictureUndecodable);
}

Result<EmfPlusPlayer::Object> EmfPlusPlayer::parseObject(int type, LeBytes data) {
    // Object types 1 to 7 are parsed. Any other type stores an empty object, so that later lookups
    // of its id find nothing to draw with.
    switch (type) {
    case 1: {
        auto brush = parseBrush(data);
        if (!brush)
            return brush.error();
        return Object(*brush);
    }
    case 2: {
        auto pen = parsePen(data);
        if (!pen)
            return pen.error();
        return Object(*pen);
    }
    case 3: {
        auto path = parsePath(data);
        if (!path)
            return path.error();
        return Object(*path);
    }
    case 4: {
        auto region = parseRegion(data);
        if (!region)
            return region.error();
        return Object(*region);
    }
    case 5: {
        auto image = parseImage(data);
        if (!image)
            return image.error();
        return Object(*image);
    }
    case 6: {
        Font font;
        // The font has its em size at 4, unit at 8 and style at 12, and a UTF-16 name whose length
        // is at 20, stored from 24. Names over 256 characters are refused, and a size that is not
        // positive becomes 12.
        font.emSize = data.f32(4);
        font.unit = int(data.u32(8));
        font.style = data.i32(12);
        const quint32 length = data.u32(20);
        if (!data.has(24, 2 * qint64(length)) || length > 256)
            return recordError(QStringLiteral("font name truncated"));
        for (quint32 i = 0; i < length; ++i)
            font.family.append(QChar(data.u16(24 + 2 * i)));
        if (!std::isfinite(font.emSize) || font.emSize <= 0)
            font.emSize = 12;
        return Object(font);
    }
    case 7: {
        StringFormat format;
        // Only the no-wrap flag and the two alignments are kept from a string format.
        format.noWrap = (data.u32(4) & 0x1000) != 0;
        format.alignment = int(data.u32(12));
        format.lineAlignment = int(data.u32(16));
        return Object(format);
    }
    default:
        return Object(std::monostate{}); // image attributes, custom line caps
    }
}

Status EmfPlusPlayer::storeObject(quint16 flags, LeBytes data) {
    // The id is the low 8 bits of the flags, the type the next 7, and 0x8000 marks a continued
    // object. The id must fit the object table.
    const int id = flags & 0xFF;
    const int type = (flags >> 8) & 0x7F;
    if (id >= int(objects_.size()))
        return recordError(QStringLiteral("object id %1").arg(id));
    QByteArray whole;
    if (flags & 0x8000) {
        // One piece of an object spread over several records; each starts with the total size.
        const quint32 total = data.u32(0);
        // A piece for another id starts a fresh buffer and drops the bytes gathered for the
        // previous object.
        if (!pending_ || std::get<0>(*pending_) != id)
            pending_ = std::make_tuple(id, total, QByteArray());
        if (total > maxObjectBytes)
            return recordError(QStringLiteral("object of %1 bytes").arg(total),
                               ErrorCause::LimitExceeded);
        auto& [pendingId, pendingTotal, bytes] = *pending_;
        // Each piece adds its bytes after the 4-byte total; once the gathered bytes reach the
        // total, the object is parsed.
        bytes.append(data.data() + std::min<qint64>(4, data.size()),
                     std::max<qsizetype>(0, data.size() - 4));
        if (quint32(bytes.size()) < pendingTotal)
            return Nothing{};
        whole = bytes;
        pending_.reset();
    } else if (pending_ && std::get<0>(*pending_) == id) {
        // The last piece carries no size.
        whole = std::get<2>(*pending_) + QByteArray(data.data(), data.size());
        pending_.reset();
    } else {
        whole = QByteArray(data.data(), data.size());
    }
    auto object = parseObject(type, LeBytes(whole));
    if (!object)
        return object.error();
    // The object replaces whatever the slot held before.
    objects_[id] = std::move(*object);
    return Nothing{};
}

// ---------------------------------------------------------------------------------------
// Text and images

Status EmfPlusPlayer::drawString(quint16 flags, LeBytes data) {
    // The brush id is at 0, the format id at 4 and the length at 8, with the layout rectangle at
    // 12 and the UTF-16 text from 28. The font id is the low 6 bits of the flags. A missing font
    // or brush draws nothing and is not an error.
    const quint32 brushId = data.u32(0);
    const quint32 formatId = data.u32(4);
    const quint32 length = data.u32(8);
    const QRectF layout = readRectF(data, 12);
    if (!data.has(28, 2 * qint64(length)))
        return recordError(QStringLiteral("%1 characters do not fit the record").arg(length));
    const auto* font = std::get_if<Font>(&objects_[flags & 0x3F]);
    const auto brush = brushFor(flags, brushId);
    if (!font || !brush)
        return Nothing{};
    QString text;
    text.reserve(length);
    for (quint32 i = 0; i < length; ++i)
        text.append(QChar(data.u16(28 + 2 * i)));
    StringFormat format;
    if (formatId < objects_.size())
        if (const auto* given = std::get_if<StringFormat>(&objects_[formatId]))
            format = *given;

    // The font's em in world units.
    double em = font->emSize;
    // Point, inch, document and millimetre units become device units at the header's vertical dpi:
    // 12 points at 96 dpi give 16.
    switch (font->unit) {
    case 3:
        em *= dpiY_ / 72;
        break;
    case 4:
        em *= dpiY_;
        break;
    case 5:
        em *= dpiY_ / 300;
        break;
    case 6:
        em *= dpiY_ / 25.4;
        break;
    default:
        break;
    }
    if (font->unit >= 2) // device units: undo the page scale, the world transform applies
        em /= std::max(1e-9, pageToDevice().m22());
    const QTransform t = worldToImage();
    const double scale = std::sqrt(std::abs(t.determinant()));
    // The em is scaled to image pixels and capped at 20000; text under half a pixel is skipped.
    const double pixels = std::min(em * scale, 20000.0);
    if (!(pixels >= 0.5))
        return Nothing{};
    QFont qfont(fontFamilyFor(font->family));
    // The pixel size becomes Qt points at the device's dpi: 16 pixels at 96 dpi give 12 points.
    qfont.setPointSizeF(pixels * 72.0 / std::max(1, painter_.device()->logicalDpiY()));
    qfont.setBold(font->style & 1);
    qfont.setItalic(font->style & 2);
    qfont.setUnderline(font->style & 4);
    qfont.setStrikeOut(font->style & 8);

    const QRectF box = t.mapRect(layout);
    const bool laidOut = layout.width() > 0 && layout.height() > 0;
    // The budget is charged for the layout box, or for one em a character when there is no box.
    if (!budget_.spend(laidOut ? box : QRectF(box.topLeft(), QSizeF(pixels * text.size(), pixels))))
        return Nothing{};
    applyClip();
    painter_.save();
    painter_.setFont(qfont);
    painter_.setPen(QPen(imageBrush(*brush), 1));
    // Alignment 1 centres and 2 goes to the far side; any other value keeps the near side.
    int alignment = format.alignment == 1   ? Qt::AlignHCenter
                    : format.alignment == 2 ? Qt::AlignRight
                                            : Qt::AlignLeft;
    alignment |= format.lineAlignment == 1   ? Qt::AlignVCenter
                 : format.lineAlignment == 2 ? Qt::AlignBottom
                                             : Qt::AlignTop;
    if (laidOut) {
        painter_.drawText(box, alignment | (format.noWrap ? 0 : Qt::TextWordWrap), text);
    } else {
        // No layout box: the text starts at the point.
        const QRectF unbounded(box.topLeft(), QSizeF(1e6, 1e6));
        painter_.drawText(unbounded, Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter_.restore();
    clipDirty_ = true;
    return Nothing{};
}

Status EmfPlusPlayer::drawDriverString(quint16 flags, LeBytes data) {
    const quint32 brushId = data.u32(0);
    const quint32 options = data.u32(4);
    const quint32 matrixPresent = data.u32(8);
    const quint32 count = data.u32(12);
    if (!(options & 1))
        return Nothing{}; // glyph indices of a font we do not have
    // Each glyph takes 10 bytes: a 2-byte code, then an 8-byte position after all the codes. An
    // optional matrix follows the positions.
    if (!data.has(16, qint64(count) * 10))
        return recordError(QStringLiteral("%1 glyphs do not fit the record").arg(count));
    const auto* font = std::get_if<Font>(&objects_[flags & 0x3F]);
    const auto brush = brushFor(flags, brushId);
    if (!font || !brush)
        return Nothing{};
    const qint64 positionsAt = 16 + 2 * qint64(count);
    QTransform matrix;
    if (matrixPresent && data.has(positionsAt + 8 * qint64(count), 24)) {
        matrix = readMatrix(data, positionsAt + 8 * qint64(count));
        if (!finite(matrix) || !matrix.isInvertible())
            matrix = QTransform();
    }
    double em = font->emSize;
    // Only the point unit is converted here; other units are taken as they stand.
    if (font->unit == 3)
        em *= dpiY_ / 72;
    const QTransform t = matrix * worldToImage();
    const double pixels = std::min(em * std::sqrt(std::abs(t.determinant())), 20000.0);
    if (!(pixels >= 0.5))
        return Nothing{};
    QFont qfont(fontFamilyFor(font->family));
    qfont.setPointSizeF(pixels * 72.0 / std::max(1, painter_.device()->logicalDpiY()));
    qfont.setBold(font->style & 1);
    qfont.setItalic(font->style & 2);
    applyClip();
    painter_.save();
    painter_.setFont(qfont);
    painter_.setPen(QPen(imageBrush(*brush), 1));
    // Each glyph is drawn at its own mapped position and budgeted on its own; the first refusal
    // ends the string.
    for (quint32 i = 0; i < count; ++i) {
        const QPointF at =
            t.map(QPointF(data.f32(positionsAt + 8 * i), data.f32(positionsAt + 8 * i + 4)));
        if (!budget_.spend(QRectF(at - QPointF(0, pixels), QSizeF(pixels, 2 * pixels))))
            break;
        painter_.drawText(at, QString(QChar(data.u16(16 + 2 * i))));
    }
    painter_.restore();
    clipDirty_ = true;
    return Nothing{};
}

Status EmfPlusPlayer::drawImage(quint16 type, quint16 flags, LeBytes data) {
    // The image id is the low 6 bits of the flags and the source rectangle is at 8. An empty
    // source, or a bitmap drawn from a metafile, uses the whole bitmap.
    const auto* image = std::get_if<QImage>(&objects_[flags & 0x3F]);
    if (!image || image->isNull())
        return Nothing{};
    QRectF source = readRectF(data, 8);
    if (!(source.width() > 0 && source.height() > 0) ||
        !image->text(QStringLiteral("metafile")).isEmpty())
        source = QRectF(image->rect());
    QTransform sourceToWorld;
    if (type == plus::drawImage) {
        QRectF target;
        if (flags & flagCompressed) {
            if (!data.has(24, 8))
                return recordError(QStringLiteral("target rectangle truncated"));
            target = QRectF(data.i16(24), data.i16(26), data.i16(28), data.i16(30));
        } else {
            if (!data.has(24, 16))
                return recordError(QStringLiteral("target rectangle truncated"));
            target = readRectF(data, 24);
        }
        // The source rectangle is mapped onto the target: source (0,0,100,50) and target
        // (10,10,200,100) scale by 2 and shift by 10.
        sourceToWorld = QTransform::fromTranslate(-source.x(), -source.y()) *
                        QTransform::fromScale(target.width() / source.width(),
                                              target.height() / source.height()) *
                        QTransform::fromTranslate(target.x(), target.y());
    } else {
        const quint32 count = data.u32(24);
        // At most three corners are read, and anything other than exactly three is an error.
        auto corners = points(data, 28, std::min<quint32>(count, 3), flags);
        if (!corners)
            return corners.error();
        if (count != 3 || corners->size() != 3)
            return recordError(QStringLiteral("%1 corner points").arg(count));
        // Source corners onto the parallelogram's upper-left, upper-right and lower-left.
        const QPointF o = (*corners)[0];
        // One source pixel moves by ux across and uy down: corners (0,0), (200,0), (0,100) on a
        // 100 x 50 source give ux (2,0) and uy (0,2).
        const QPointF ux = ((*corners)[1] - o) / source.width();
        const QPointF uy = ((*corners)[2] - o) / source.height();
        sourceToWorld = QTransform::fromTranslate(-source.x(), -source.y()) *
                        QTransform(ux.x(), ux.y(), uy.x(), uy.y(), o.x(), o.y());
    }
    const QTransform full = sourceToWorld * worldToImage();
    // A non-finite or flat transform skips the image, as does a refusal by the budget.
    if (!finite(full) || !full.isInvertible() || !budget_.spend(full.mapRect(source)))
        return Nothing{};
    applyClip();
    painter_.save();
    // The painter takes the whole source-to-image transform, so the source rectangle is drawn in
    // its own pixel coordinates.
    painter_.setTransform(full);
    painter_.drawImage(source.topLeft(), *image, source);
    painter_.restore();
    clipDirty_ = true;
    return Nothing{};
}

// ---------------------------------------------------------------------------------------
// Records

Status EmfPlusPlayer::playRecord(quint16 type, quint16 flags, LeBytes data) {
    switch (type) {
    case plus::header: {
        // The dpi comes from 8 and 12; a value outside 1 to 10000 keeps the previous dpi.
        const double x = data.u32(8), y = data.u32(12);
        if (x >= 1 && x <= 10000)
            dpiX_ = x;
        if (y >= 1 && y <= 10000)
            dpiY_ = y;
        return Nothing{};
    }
    case plus::getDc:
        getDc_ = true;
        return Nothing{};
    case plus::object:
        return storeObject(flags, data);
    case plus::clear:
        // Clear fills the whole image rectangle within the current clip.
        if (!budget_.spend(imageRect_))
            return Nothing{};
        applyClip();
        painter_.fillRect(imageRect_, argb(data.u32(0)));
        return Nothing{};
    case plus::fillRects: {
        const auto brush = brushFor(flags, data.u32(0));
        // The brush is at 0, the count at 4 and the rectangles from 8. Short rectangle data is an
        // error even when the brush is missing.
        auto boxes = rects(data, 8, data.u32(4), flags & flagCompressed);
        if (!boxes)
            return boxes.error();
        if (!brush)
            return Nothing{};
        QPainterPath path;
        for (const QRectF& box : *boxes)
            path.addRect(box);
        fill(path, *brush);
        return Nothing{};
    }
    case plus::drawRects: {
        auto boxes = rects(data, 4, data.u32(0), flags & flagCompressed);
        if (!boxes)
            return boxes.error();
        // The pen id is the low byte of the flags.
        const Pen* pen = penFor(flags & 0xFF);
        if (!pen)
            return Nothing{};
        QPainterPath path;
        for (const QRectF& box : *boxes)
            path.addRect(box);
        stroke(path, *pen);
        return Nothing{};
    }
    case plus::fillPolygon: {
        const auto brush = brushFor(flags, data.u32(0));
        auto corners = points(data, 8, data.u32(4), flags);
        if (!corners)
            return corners.error();
        if (!brush || corners->size() < 3)
            return Nothing{};
        QPainterPath path;
        path.addPolygon(*corners);
        path.closeSubpath();
        fill(path, *brush);
        return Nothing{};
    }
    case plus::drawLines:
    case plus::drawBeziers: {
        auto line = points(data, 4, data.u32(0), flags);
        if (!line)
            return line.error();
        const Pen* pen = penFor(flags & 0xFF);
        if (!pen || line->size() < 2)
            return Nothing{};
        QPainterPath path;
        if (type == plus::drawLines) {
            // The 0x2000 flag closes the line.
            path.addPolygon(*line);
            if (flags & flagClosed)
                path.closeSubpath();
        } else {
            path.moveTo(line->first());
            // After the first point, each three points make one curve and leftover points are
            // ignored: 7 points give 2 curves and 6 give 1.
            for (qsizetype i = 1; i + 2 < line->size(); i += 3)
                path.cubicTo((*line)[i], (*line)[i + 1], (*line)[i + 2]);
        }
        stroke(path, *pen);
        return Nothing{};
    }
    case plus::fillEllipse:
    case plus::fillPie: {
        const auto brush = brushFor(flags, data.u32(0));
        const bool pie = type == plus::fillPie;
        // A pie has its angles at 4 and 8 and its rectangle at 12; an ellipse has its rectangle at
        // 4. The angles are negated as for the draw records below.
        auto box = rects(data, pie ? 12 : 4, 1, flags & flagCompressed);
        if (!box)
            return box.error();
        if (!brush)
            return Nothing{};
        QPainterPath path;
        if (pie) {
            const QRectF r = box->first();
            path.moveTo(r.center());
            path.arcTo(r, -data.f32(4), -data.f32(8));
            path.closeSubpath();
        } else {
            path.addEllipse(box->first());
        }
        fill(path, *brush);
        return Nothing{};
    }
    case plus::drawEllipse:
    case plus::drawPie:
    case plus::drawArc: {
        const bool angled = type != plus::drawEllipse;
        // Draw records have the pen in the flags and the angles at 0 and 4, before the rectangle.
        auto box = rects(data, angled ? 8 : 0, 1, flags & flagCompressed);
        if (!box)
            return box.error();
        const Pen* pen = penFor(flags & 0xFF);
        if (!pen)
            return Nothing{};
        QPainterPath path;
        const QRectF r = box->first();
        // GDI+ angles run clockwise from the x axis.
        const double start = -data.f32(0), sweep = -data.f32(4);
        if (type == plus::drawEllipse) {
            path.addEllipse(r);
        } else if (type == plus::drawPie) {
            path.moveTo(r.center());
            path.arcTo(r, start, sweep);
            path.closeSubpath();
        } else {
            // arcMoveTo starts the arc without a line from the previous position.
            path.arcMoveTo(r, start);
            path.arcTo(r, start, sweep);
        }
        stroke(path, *pen);
        return Nothing{};
    }
    case plus::fillPath:
    case plus::drawPath: {
        // The path id is the low 6 bits of the flags. A fill reads a brush from 0, and a draw
        // reads a pen id from 0.
        const auto* path = std::get_if<QPainterPath>(&objects_[flags & 0x3F]);
        if (!path)
            return Nothing{};
        if (type == plus::fillPath) {
            if (const auto brush = brushFor(flags, data.u32(0)))
                fill(*path, *brush);
        } else if (const Pen* pen = penFor(data.u32(0))) {
            stroke(*path, *pen);
        }
        return Nothing{};
    }
    case plus::fillRegion: {
        const auto* region = std::get_if<Region>(&objects_[flags & 0x3F]);
        const auto brush = brushFor(flags, data.u32(0));
        if (!region || !brush)
            return Nothing{};
        // An infinite region fills the image rectangle mapped back into world units, that is,
        // everything visible.
        if (region->infinite) {
            QPainterPath everything;
            everything.addRect(worldToImage().inverted().mapRect(imageRect_));
            fill(everything, *brush);
        } else {
            fill(region->area, *brush);
        }
        return Nothing{};
    }
    case plus::fillClosedCurve: {
        const auto brush = brushFor(flags, data.u32(0));
        // The tension is at 4, the count at 8 and the points from 12. The 0x2000 bit chooses
        // winding or odd-even fill here.
        auto curve = points(data, 12, data.u32(8), flags & ~flagClosed);
        if (!curve)
            return curve.error();
        if (!brush)
            return Nothing{};
        QPainterPath path = cardinalSpline(*curve, data.f32(4), true);
        path.setFillRule((flags & flagClosed) ? Qt::WindingFill : Qt::OddEvenFill);
        fill(path, *brush);
        return Nothing{};
    }
    case plus::drawClosedCurve:
    case plus::drawCurve: {
        const bool closed = type == plus::drawClosedCurve;
        // A closed curve has its count at 4 and points from 8. An open curve has its first segment
        // at 4, the segment count at 8, the point count at 12 and points from 16. Both segment
        // values are capped at 2^20 before narrowing to int.
        auto curve = points(data, closed ? 8 : 16, data.u32(closed ? 4 : 12), flags);
        if (!curve)
            return curve.error();
        const Pen* pen = penFor(flags & 0xFF);
        if (!pen)
            return Nothing{};
        // The tension is at 0; NaN becomes 0.5.
        const double tension = std::isfinite(data.f32(0)) ? data.f32(0) : 0.5;
        stroke(closed ? cardinalSpline(*curve, tension, true)
                      : cardinalSpline(*curve, tension, false,
                                       int(std::min<quint32>(data.u32(4), 1u << 20)),
                                       int(std::min<quint32>(data.u32(8), 1u << 20))),
               *pen);
        return Nothing{};
    }
    case plus::drawImage:
    case plus::drawImagePoints:
        return drawImage(type, flags, data);
    case plus::drawString:
        return drawString(flags, data);
    case plus::drawDriverString:
        return drawDriverString(flags, data);
    case plus::save:
    case plus::beginContainerNoParams:
    case plus::beginContainer: {
        // saved_ holds pairs of an index and a state. BeginContainer keeps its index at 32, after
        // two rectangles; the other records keep it at 0. A container then maps its source
        // rectangle onto its target ahead of the current world transform.
        if (qsizetype(saved_.size()) >= maxSavedStates)
            return recordError(QStringLiteral("states saved more than %1 deep").arg(maxSavedStates),
                               ErrorCause::LimitExceeded);
        const quint32 index = data.u32(type == plus::beginContainer ? 32 : 0);
        saved_.emplace_back(index, state_);
        if (type == plus::beginContainer) {
            const QRectF target = readRectF(data, 0);
            const QRectF source = readRectF(data, 16);
            if (source.width() != 0 && source.height() != 0) {
                const QTransform container =
                    QTransform::fromTranslate(-source.x(), -source.y()) *
                    QTransform::fromScale(target.width() / source.width(),
                                          target.height() / source.height()) *
                    QTransform::fromTranslate(target.x(), target.y());
                if (finite(container))
                    state_.world = container * state_.world;
            }
        }
        return Nothing{};
    }
    case plus::restore:
    case plus::endContainer: {
        const quint32 index = data.u32(0);
        // The newest entry with the index is restored and removed along with everything saved
        // after it. An unknown index changes nothing.
        for (qsizetype i = qsizetype(saved_.size()) - 1; i >= 0; --i) {
            if (saved_[size_t(i)].first == index) {
                state_ = saved_[size_t(i)].second;
                saved_.resize(size_t(i));
                clipDirty_ = true;
                break;
            }
        }
        return Nothing{};
    }
    case plus::setWorldTransform:
    case plus::multiplyWorldTransform: {
        const QTransform matrix = readMatrix(data, 0);
        if (!finite(matrix))
            return Nothing{};
        if (type == plus::setWorldTransform)
            state_.world = matrix;
        else
            state_.world = (flags & flagClosed) ? state_.world * matrix : matrix * state_.world;
        return Nothing{};
    }
    case plus::resetWorldTransform:
        state_.world = QTransform();
        return Nothing{};
    case plus::translateWorldTransform:
    case plus::scaleWorldTransform:
    case plus::rotateWorldTransform: {
        QTransform matrix;
        if (type == plus::translateWorldTransform)
            matrix = QTransform::fromTranslate(data.f32(0), data.f32(4));
        else if (type == plus::scaleWorldTransform)
            matrix = QTransform::fromScale(data.f32(0), data.f32(4));
        else
            matrix.rotate(data.f32(0));
        if (!finite(matrix))
            return Nothing{};
        state_.world = (flags & flagClosed) ? state_.world * matrix : matrix * state_.world;
        return Nothing{};
    }
    case plus::setPageTransform: {
        const float scale = data.f32(0);
        // The page unit is the low byte of the flags; a scale that is not positive or not finite
        // becomes 1.
        state_.pageUnit = flags & 0xFF;
        state_.pageScale = std::isfinite(scale) && scale > 0 ? scale : 1;
        return Nothing{};
    }
    case plus::resetClip:
        state_.clip.reset();
        clipDirty_ = true;
        return Nothing{};
    case plus::setClipRect: {
        QPainterPath path;
        path.addRect(readRectF(data, 0));
        // The clip mode is in flag bits 8 to 11. The area is mapped into image pixels before
        // combining, so later transform records do not move the clip.
        combineClip(worldToImage().map(path), (flags >> 8) & 0x0F);
        return Nothing{};
    }
    case plus::setClipPath: {
        if (const auto* path = std::get_if<QPainterPath>(&objects_[flags & 0x3F]))
            combineClip(worldToImage().map(*path), (flags >> 8) & 0x0F);
        return Nothing{};
    }
    case plus::setClipRegion: {
        const auto* region = std::get_if<Region>(&objects_[flags & 0x3F]);
        if (!region)
            return Nothing{};
        const int mode = (flags >> 8) & 0x0F;
        // Replacing the clip with an infinite region removes it.
        if (region->infinite && mode == 0) {
            state_.clip.reset();
            clipDirty_ = true;
        } else {
            combineClip(worldToImage().map(region->area), mode);
        }
        return Nothing{};
    }
    case plus::offsetClip:
        if (state_.clip) {
            const QTransform t = worldToImage();
            // The offset is given in world units. Mapping it against the origin cancels the
            // translation part, leaving only the shift in image pixels.
            const QPointF shift = t.map(QPointF(data.f32(0), data.f32(4))) - t.map(QPointF(0, 0));
            if (std::isfinite(shift.x()) && std::isfinite(shift.y()))
                state_.clip = state_.clip->translated(shift);
            clipDirty_ = true;
        }
        return Nothing{};
    default:
        return Nothing{}; // hints and records that change nothing drawn
    }
}

} // namespace deck::metafile
