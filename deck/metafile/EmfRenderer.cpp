/*
 * Renders an EMF metafile into a caller's QImage. play() first checks the header and works out
 * which rectangle of reference-device pixels the image should show. It then walks the records in
 * file order, checks each record's size, and dispatches it through a static table to a member that
 * reads the record's fixed fields and calls GdiPlayer. If usable EMF+ comment records are present,
 * an EmfPlusPlayer draws them. Ordinary EMF records are then played only when that player says
 * they draw, or when they change the shared object table. The object table, the decoded-pixel
 * count and the current record position for error messages are state shared across all records.
 */
#include "../Limits.h"
#include "DibImage.h"
#include "EmfPlusPlayer.h"
#include "EmfRecords.h"
#include "GdiPlayer.h"
#include "MetafileFormats.h"
#include "TextEncoding.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace deck::metafile {

namespace {

// Compared with the little-endian u32 at header offset 40; EMF+ signatures are compared at offset
// 12 of a comment record.
constexpr quint32 emfSignature = 0x464D4520;     // " EMF"
constexpr quint32 emfPlusSignature = 0x2B464D45; // "EMF+"
// Size of the GDI object table; createObject reports this number when an index does not fit.
constexpr qsizetype maxObjects = 65536;
// Caps the rectangles of one region; a larger count is rejected before any rectangle is read.
constexpr quint32 maxRegionRects = 20000;

// Reads four consecutive i32 fields as corners, so the width is right minus left: 10,20,110,70
// gives a 100 by 50 rectangle at (10,20).
QRectF readRect(LeBytes bytes, qint64 at) {
    const double left = bytes.i32(at);
    const double top = bytes.i32(at + 4);
    const double right = bytes.i32(at + 8);
    const double bottom = bytes.i32(at + 12);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPointF readPoint(LeBytes bytes, qint64 at) {
    return QPointF(bytes.i32(at), bytes.i32(at + 4));
}

// The six floats go, in order, into QTransform's m11, m12, m21, m22, dx and dy.
QTransform readXform(LeBytes bytes, qint64 at) {
    return QTransform(bytes.f32(at), bytes.f32(at + 4), bytes.f32(at + 8), bytes.f32(at + 12),
                      bytes.f32(at + 16), bytes.f32(at + 20));
}

// A header shorter than 16 bytes counts as bottom-up; otherwise a negative height at offset 8
// marks a top-down bitmap.
bool dibTopDown(LeBytes info) {
    return info.u32(0) >= 16 && info.i32(8) < 0;
}

// `image` with its pixels made transparent where the monochrome `mask` is 0, so that the
// destination shows there. Mask pixel `maskOrigin` goes with image pixel `imageOrigin`.
QImage maskedBy(const QImage& image, const QImage& mask, QPoint imageOrigin, QPoint maskOrigin) {
    // Converted to ARGB32 so that writing 0 to a pixel makes it fully transparent.
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // Maps an image row to a mask row: with imageOrigin (10,5) and maskOrigin (0,0), image
        // pixel (10,5) reads mask pixel (0,0).
        const int my = y - imageOrigin.y() + maskOrigin.y();
        for (int x = 0; x < shown.width(); ++x) {
            const int mx = x - imageOrigin.x() + maskOrigin.x();
            // Pixels that fall outside the mask are cleared as well; a mask pixel counts as set
            // when its gray level is at least 128.
            const bool keep = mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height() &&
                              qGray(mask.pixel(mx, my)) >= 128;
            if (!keep)
                line[x] = 0;
        }
    }
    return shown;
}

// Width times height of a DIB header, used only for the pixel budget. Short headers hold u16 sizes
// at 4 and 6, others i32 sizes at 4 and 8. Sizes are made absolute because a negative height marks
// a top-down bitmap, and are multiplied in qint64 so that even two 2^31 sizes cannot overflow.
qint64 dibPixels(LeBytes info) {
    if (info.u32(0) < 16)
        return qint64(info.u16(4)) * info.u16(6);
    return std::abs(qint64(info.i32(4))) * std::abs(qint64(info.i32(8)));
}

// One playback of one file. It holds references to the input bytes and the target image, so both
// must outlive it. painter_ and player_ exist only after play() has accepted the header.
class EmfPlayback {
public:
    // The object table is sized to maxObjects up front.
    EmfPlayback(const QByteArray& bytes, QImage& image, int depth)
        : bytes_(bytes), image_(image), depth_(depth), objects_(maxObjects) {}

    Status play();

private:
    // How one type of record is read and played.
    struct RecordHandling {
        quint32 type;
        // Checked against the record size before the member runs, so a member may read its fixed
        // fields below this size without checking them itself.
        qint64 minimumSize;                                        // header included
        // Null for comment records: they pass the size check but are used only by the EMF+ branch
        // of play().
        Status (EmfPlayback::*play)(quint32 type, LeBytes record); // none: nothing to draw
        // Rows with this set are still played while EMF+ records draw the picture, so that the
        // object table stays current.
        bool changesObjects = false;
    };
    // The handling of a record type, or none for types that change nothing this player draws.
    static const RecordHandling* handling(quint32 type);

    Status playPoints(quint32 type, LeBytes record);
    Status playPolyPolygon(quint32 type, LeBytes record);
    Status playPolyDraw(quint32 type, LeBytes record);
    Status playMapping(quint32 type, LeBytes record);
    Status playSetting(quint32 type, LeBytes record);
    Status playSavedState(quint32 type, LeBytes record);
    Status playObjectChoice(quint32 type, LeBytes record);
    Status playFigure(quint32 type, LeBytes record);
    Status playPath(quint32 type, LeBytes record);
    Status playClip(quint32 type, LeBytes record);
    Status playRegion(quint32 type, LeBytes record);
    Status playTextRecord(quint32 type, LeBytes record);
    Status playGradientFill(quint32 type, LeBytes record);
    Status playBitmapRecord(quint32 type, LeBytes record);
    Status createObject(quint32 type, LeBytes record);
    // A read-only pre-pass over all records; play() uses its result to decide whether
    // EmfPlusPlayer is created.
    EmfPlusSummary summarizeEmfPlusRecords(LeBytes file, qint64 firstRecord) const;
    Status playText(LeBytes record, qint64 emrText, bool wide);
    Error recordError(const QString& what, ErrorCause cause = ErrorCause::Damaged) const;
    Result<QImage> bitmap(LeBytes record, qint64 fieldsAt, const DibOptions& options);
    Result<QList<QPolygonF>> polyPolygon(LeBytes record, bool small);
    Result<QPolygonF> points(LeBytes record, qint64 countAt, qint64 pointsAt, bool small);
    Result<QPainterPath> region(LeBytes record, qint64 at, qint64 size);

    // Borrowed, not copied: the caller's byte array must stay alive and unchanged during play().
    const QByteArray& bytes_;
    QImage& image_;
    int depth_;
    GdiObjectTable objects_;
    // Created in play() after the header checks. player_ draws through it, and plus_ shares the
    // same painter.
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<GdiPlayer> player_;
    std::unique_ptr<EmfPlusPlayer> plus_; // set when the EMF+ records draw the picture
    // Set for each record before its member runs, so that recordError can name the type, the index
    // (counted from 1) and the byte offset.
    quint32 currentType_ = 0;
    qint64 currentIndex_ = 0;
    qint64 currentOffset_ = 0;
    // Running total of bitmap pixels across this playback, added to in bitmap() and also handed to
    // EmfPlusPlayer; exceeding maxDecodedPixelsPerPicture fails the record.
    qint64 decodedPixels_ = 0;
};

// Builds an error naming the current record; the cause is Damaged unless another is given.
Error EmfPlayback::recordError(const QString& what, ErrorCause cause) const {
    return makeError(cause, QStringLiteral("EMF record %1 (%2) at byte %3: %4")
                                .arg(currentIndex_)
                                .arg(emfRecordName(currentType_))
                                .arg(currentOffset_)
                                .arg(what));
}

Status EmfPlayback::play() {
    // depth_ counts pictures nested inside pictures; anything deeper than maxPictureNesting is
    // refused before any byte is read.
    if (depth_ > maxPictureNesting)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("EMF picture nested more than %1 deep").arg(maxPictureNesting));
    const LeBytes file(bytes_);
    // The first record must be a header of at least 88 bytes whose signature field matches;
    // otherwise the data is not treated as EMF at all.
    if (file.u32(0) != emr::header || !file.has(0, 88) || file.u32(40) != emfSignature)
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("EMF header missing"));
    const quint32 headerSize = file.u32(4);
    // The header size must be a multiple of 4, at least 88 bytes and inside the data, because the
    // first record starts right after it.
    if (headerSize < 88 || headerSize % 4 != 0 || !file.has(0, headerSize))
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("EMF header of %1 bytes does not fit the %2 bytes of data")
                             .arg(headerSize)
                             .arg(file.size()));
    // bounds is at offset 8 in device units; frame is at offset 24 in hundredths of a millimetre.
    const QRectF bounds = readRect(file, 8);
    const QRectF frame = readRect(file, 24);
    // Reference device size in pixels at offset 72 and in millimetres at offset 80; together they
    // give the pixels-per-millimetre ratio.
    QSizeF devicePixels(file.i32(72), file.i32(76));
    QSizeF deviceMm(file.i32(80), file.i32(84));
    // The micrometre size of newer headers is often garbage; it only stands in for a missing
    // millimetre size.
    if ((deviceMm.width() <= 0 || deviceMm.height() <= 0) && headerSize >= 108 &&
        file.i32(100) > 0 && file.i32(104) > 0)
        deviceMm = QSizeF(file.i32(100) / 1000.0, file.i32(104) / 1000.0);
    // Without usable device sizes a 96 dpi device is assumed, about 3.78 pixels per millimetre.
    QSizeF pixelsPerMm(96 / 25.4, 96 / 25.4);
    if (devicePixels.width() > 0 && devicePixels.height() > 0 && deviceMm.width() > 0 &&
        deviceMm.height() > 0)
        pixelsPerMm = QSizeF(devicePixels.width() / deviceMm.width(),
                             devicePixels.height() / deviceMm.height());

    // The frame (hundredths of a millimetre) in reference-device pixels is what the image shows.
    QRectF shown(frame.left() * pixelsPerMm.width() / 100, frame.top() * pixelsPerMm.height() / 100,
                 frame.width() * pixelsPerMm.width() / 100,
                 frame.height() * pixelsPerMm.height() / 100);
    // If the frame gives no positive size (NaN included, through the negated test), bounds are
    // used instead. The +1 counts both edge pixels, so bounds 0,0 to 99,49 give 100 by 50.
    if (!(shown.width() > 0 && shown.height() > 0))
        shown = QRectF(bounds.left(), bounds.top(), bounds.width() + 1, bounds.height() + 1);
    if (!(shown.width() > 0 && shown.height() > 0))
        return Nothing{}; // nothing to show: a transparent picture

    // The painter stays open for the whole playback; it is ended at the end of play() once the
    // record loop finishes without an error.
    painter_ = std::make_unique<QPainter>(&image_);
    player_ = std::make_unique<GdiPlayer>(painter_.get(), GdiPlayer::Dialect::Emf,
                                          QRectF(QPointF(0, 0), image_.size()));
    player_->setDevicePixelsPerMillimetre(pixelsPerMm);
    // Moves the shown rectangle's top-left to the origin, then scales it to the image: a 96 by 48
    // rectangle drawn into a 192 by 96 image is scaled by 2.
    player_->setDeviceToImage(
        QTransform::fromTranslate(-shown.left(), -shown.top()) *
        QTransform::fromScale(image_.width() / shown.width(), image_.height() / shown.height()));

    // GDI+ draws the EMF+ records of a file and only those EMF records that follow GetDC. The
    // EMF records of a dual file draw the same picture on their own, and are used when some
    // EMF+ record is beyond this player.
    const EmfPlusSummary plusRecords = summarizeEmfPlusRecords(file, headerSize);
    // The EMF+ records are played when they exist and either the file is EMF+ only, or it is dual
    // and no EMF+ record is unsupported. Otherwise plus_ stays null and the EMF records draw
    // everything.
    if (plusRecords.present && (!plusRecords.dual || plusRecords.firstUnsupported.isEmpty()))
        plus_ = std::make_unique<EmfPlusPlayer>(*painter_, player_->deviceToImage(),
                                                QRectF(QPointF(0, 0), image_.size()), depth_,
                                                decodedPixels_, player_->paintBudget());

    // Records start right after the header; index counts them from 1 for error messages and for
    // the record limit.
    qint64 offset = headerSize;
    for (qint64 index = 1;; ++index) {
        // Fewer than 8 bytes left ends playback with success.
        if (!file.has(offset, 8))
            break; // ended without an end record, but cleanly between records
        // The record limit is checked before a record is read, so counting stops at the first
        // record past limits::maxMetafileRecords.
        if (index > limits::maxMetafileRecords)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("EMF has more than %1 records").arg(limits::maxMetafileRecords));
        currentIndex_ = index;
        currentOffset_ = offset;
        currentType_ = file.u32(offset);
        const quint32 size = file.u32(offset + 4);
        // A bad size is an error rather than a skip, because the offset of the next record depends
        // on it.
        if (size < 8 || size % 4 != 0)
            return recordError(QStringLiteral("record size %1 is impossible").arg(size));
        if (!file.has(offset, size))
            return recordError(
                QStringLiteral("record of %1 bytes runs past the end of the data").arg(size));
        // The end record stops playback only after its own size has been checked; any bytes after
        // it are ignored.
        if (currentType_ == emr::eof)
            break;
        const RecordHandling* handled = handling(currentType_);
        // Types without a table row need only their 8-byte header.
        if (size < (handled ? handled->minimumSize : 8))
            return recordError(QStringLiteral("record of %1 bytes is too short").arg(size));
        const LeBytes record = file.sub(offset, size);
        offset += size;
        // An EMF+ comment carries its data size at offset 8 and its EMF+ data from offset 12. The
        // size is clamped to the record, so a 40-byte record claiming 100 bytes yields 28.
        if (plus_ && currentType_ == emr::comment && record.u32(12) == emfPlusSignature) {
            // Both players draw through one QPainter, so each one's clip is invalidated around the
            // other's drawing.
            plus_->invalidateClip();
            if (auto status =
                    plus_->play(record.sub(12, std::min<qint64>(record.u32(8), size - 12)));
                !status)
                return recordError(status.error().detail, status.error().cause);
            player_->invalidateClip();
            // The paint budget is checked after every record that drew, and going over it stops
            // playback.
            if (player_->paintBudget().spent())
                return recordError(PaintBudget::exceededDetail(), ErrorCause::LimitExceeded);
            continue;
        }
        // Skipped here: types without a row, comments that are not EMF+, and, while EMF+ is
        // drawing without EMF records, every record that does not change the object table.
        if (!handled || !handled->play ||
            (plus_ && !plus_->emfRecordsDraw() && !handled->changesObjects))
            continue;
        if (auto status = (this->*handled->play)(currentType_, record); !status)
            return status;
        if (player_->paintBudget().spent())
            return recordError(PaintBudget::exceededDetail(), ErrorCause::LimitExceeded);
    }
    // Reached only by a loop that ended without an error; the painter is finished before success
    // is reported.
    painter_->end();
    return Nothing{};
}

// Applies the same size rules as play() but raises no error: the pass stops at the first bad
// record, at the end record or at the record limit. Only comment records of at least 16 bytes with
// the EMF+ signature are summarized, with their data size clamped to the record.
EmfPlusSummary EmfPlayback::summarizeEmfPlusRecords(LeBytes file, qint64 firstRecord) const {
    EmfPlusSummary summary;
    qint64 offset = firstRecord;
    for (qint64 index = 1; index <= limits::maxMetafileRecords && file.has(offset, 8); ++index) {
        const quint32 type = file.u32(offset);
        const quint32 size = file.u32(offset + 4);
        if (size < 8 || size % 4 != 0 || !file.has(offset, size) || type == emr::eof)
            break;
        if (type == emr::comment && size >= 16 && file.u32(offset + 12) == emfPlusSignature)
            summarizeEmfPlus(
                file.sub(offset + 12, std::min<qint64>(file.u32(offset + 8), size - 12)), summary);
        offset += size;
    }
    return summary;
}

// Reads the count at countAt and then that many points from pointsAt: two i16 values (4 bytes)
// when small, else two i32 values (8 bytes). The fit check multiplies in qint64, so a count near
// 2^32 is rejected rather than wrapped; a count of 0 gives an empty polygon.
Result<QPolygonF> EmfPlayback::points(LeBytes record, qint64 countAt, qint64 pointsAt, bool small) {
    const quint32 count = record.u32(countAt);
    const qint64 pointSize = small ? 4 : 8;
    if (!record.has(pointsAt, qint64(count) * pointSize))
        return recordError(QStringLiteral("%1 points do not fit the record").arg(count));
    QPolygonF polygon;
    polygon.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 at = pointsAt + i * pointSize;
        polygon.append(small ? QPointF(record.i16(at), record.i16(at + 2)) : readPoint(record, at));
    }
    return polygon;
}

// Layout: polygon count at 24, total point count at 28, one u32 count per polygon from 32, then
// all points. With 2 polygons of 32-bit points, the counts sit at 32 and 36 and the points start
// at 40.
Result<QList<QPolygonF>> EmfPlayback::polyPolygon(LeBytes record, bool small) {
    const quint32 polygons = record.u32(24);
    const quint32 total = record.u32(28);
    const qint64 pointSize = small ? 4 : 8;
    const qint64 pointsAt = 32 + qint64(polygons) * 4;
    if (!record.has(32, qint64(polygons) * 4) || !record.has(pointsAt, qint64(total) * pointSize))
        return recordError(QStringLiteral("%1 polygons of %2 points do not fit the record")
                               .arg(polygons)
                               .arg(total));
    QList<QPolygonF> result;
    qint64 next = 0;
    for (quint32 p = 0; p < polygons; ++p) {
        const quint32 count = record.u32(32 + 4 * p);
        // next never exceeds total, so the subtraction cannot wrap. With a total of 7 and counts 4
        // and 4, the second polygon finds 4 > 3 and fails. Counts that add up to less than the
        // total leave the remaining points unread.
        if (count > total - next)
            return recordError(
                QStringLiteral("polygon sizes add up to more than %1 points").arg(total));
        QPolygonF polygon;
        polygon.reserve(count);
        for (quint32 i = 0; i < count; ++i, ++next) {
            const qint64 at = pointsAt + next * pointSize;
            polygon.append(small ? QPointF(record.i16(at), record.i16(at + 2))
                                 : readPoint(record, at));
        }
        result.append(polygon);
    }
    return result;
}

// Region data is a header of at least 32 bytes, with the rectangle count at offset 8, followed by
// 16-byte rectangles. Empty data or data shorter than 32 bytes fails the record.
Result<QPainterPath> EmfPlayback::region(LeBytes record, qint64 at, qint64 size) {
    const LeBytes data = record.sub(at, size);
    if (data.isEmpty() || !data.has(0, 32))
        return recordError(
            QStringLiteral("region data of %1 bytes does not fit the record").arg(size));
    // A declared header size below 32 is raised to 32, so rectangles never overlap the fixed
    // header fields.
    const quint32 headerSize = std::max<quint32>(32, data.u32(0));
    const quint32 count = data.u32(8);
    if (count > maxRegionRects)
        return recordError(QStringLiteral("region of %1 rectangles").arg(count),
                           ErrorCause::LimitExceeded);
    if (!data.has(headerSize, qint64(count) * 16))
        return recordError(
            QStringLiteral("region of %1 rectangles does not fit the record").arg(count));
    QList<QRect> rects;
    rects.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // Right and bottom edges lie outside the rectangle; clamped before they are moved in.
        const qint64 r = headerSize + qint64(i) * 16;
        // Each edge is clamped to ±2^26. The right and bottom edges are lowered by 1 because
        // QRect's bottom-right corner is inclusive: 0,0 to 10,10 becomes a QRect 10 pixels wide.
        const auto edge = [&](qint64 offset, int inset) {
            return int(std::clamp<qint64>(qint64(data.i32(offset)) - inset, -(1 << 26), 1 << 26));
        };
        rects.append(
            QRect(QPoint(edge(r, 0), edge(r + 4, 0)), QPoint(edge(r + 8, 1), edge(r + 12, 1))));
    }
    // The rectangles are combined into one painter path for the player.
    return areaOfRectangles(rects);
}

// Both the header and the pixel block must lie inside the record. Their pixel count is added to
// the playback total before decoding, so an oversized bitmap is refused without being decoded.
// Decoding errors keep their cause but gain the record's position.
Result<QImage> EmfPlayback::bitmap(LeBytes record, qint64 fieldsAt, const DibOptions& options) {
    // offBmi, cbBmi, offBits, cbBits, one after the other.
    const quint32 infoAt = record.u32(fieldsAt);
    const quint32 infoSize = record.u32(fieldsAt + 4);
    const quint32 bitsAt = record.u32(fieldsAt + 8);
    const quint32 bitsSize = record.u32(fieldsAt + 12);
    if (!record.has(infoAt, infoSize) || !record.has(bitsAt, bitsSize))
        return recordError(QStringLiteral("bitmap lies outside the record"),
                           ErrorCause::PictureUndecodable);
    const LeBytes info = record.sub(infoAt, infoSize);
    decodedPixels_ += dibPixels(info);
    if (decodedPixels_ > maxDecodedPixelsPerPicture)
        return recordError(QStringLiteral("bitmaps together have more than %1 pixels")
                               .arg(maxDecodedPixelsPerPicture),
                           ErrorCause::LimitExceeded);
    auto image = decodeDib(info, record.sub(bitsAt, bitsSize), options);
    if (!image)
        return recordError(image.error().detail, image.error().cause);
    return image;
}

// The new object's table index is at offset 8. Types not handled below, such as palettes and
// colour spaces, store a placeholder, so that later select and delete records still find an entry
// at that index.
Status EmfPlayback::createObject(quint32 type, LeBytes record) {
    const quint32 index = record.u32(8);
    GdiObject object = GdiPlaceholder{};
    switch (type) {
    case emr::createPen: {
        GdiPen pen;
        // Pen style at 12, width as the i32 at 16, colour at 24.
        pen.style = record.u32(12);
        pen.width = record.i32(16);
        pen.color = gdi::colorRef(record.u32(24));
        object = pen;
        break;
    }
    case emr::extCreatePen: {
        GdiPen pen;
        // The extended pen keeps style at 28, width at 32, brush style at 36, colour at 40, dash
        // count at 48 and dashes from 52.
        pen.style = record.u32(28);
        pen.width = record.u32(32);
        const quint32 brushStyle = record.u32(36);
        pen.color = gdi::colorRef(record.u32(40));
        // Brush style 1 replaces the low four bits of the pen style with 5 and keeps the higher
        // bits.
        if (brushStyle == 1)
            pen.style = (pen.style & ~0x0Fu) | 5;
        const quint32 entries = record.u32(48);
        // Dash lengths are read only for style 7, at most 16 of them, and only when all of them
        // fit the record; otherwise the pen has no dashes.
        if ((pen.style & 0x0F) == 7 && entries <= 16 && record.has(52, 4 * qint64(entries)))
            for (quint32 i = 0; i < entries; ++i)
                pen.dashes.append(record.u32(52 + 4 * i));
        object = pen;
        break;
    }
    case emr::createBrushIndirect: {
        GdiBrush brush;
        const quint32 style = record.u32(12);
        brush.color = gdi::colorRef(record.u32(16));
        brush.hatch = int(record.u32(20));
        // Style 1 gives a null brush and 2 a hatched one; every other style is treated as solid,
        // with the hatch value kept.
        brush.kind = style == 1   ? GdiBrush::Kind::Null
                     : style == 2 ? GdiBrush::Kind::Hatched
                                  : GdiBrush::Kind::Solid;
        object = brush;
        break;
    }
    case emr::createMonoBrush:
    case emr::createDibPatternBrushPt: {
        GdiBrush brush;
        DibOptions options;
        // Offset 12 selects palette indices; the bitmap's four fields start at 16. A bitmap that
        // fails to decode fails the record, and with it the playback.
        options.colorsAreIndices = record.u32(12) == 1;
        auto pattern = bitmap(record, 16, options);
        if (!pattern)
            return pattern.error();
        brush.kind = GdiBrush::Kind::Pattern;
        brush.pattern = *pattern;
        brush.monochrome = type == emr::createMonoBrush;
        brush.color = Qt::gray;
        object = brush;
        break;
    }
    case emr::extCreateFontIndirectW: {
        GdiFont font;
        font.height = record.i32(12);
        font.width = record.i32(16);
        font.escapement = record.i32(20);
        font.weight = record.i32(28);
        font.italic = record.u8(32) != 0;
        font.underline = record.u8(33) != 0;
        font.strikeOut = record.u8(34) != 0;
        font.charSet = record.u8(35);
        font.pitchAndFamily = record.u8(39);
        QString face;
        // The face name is read as UTF-16 from offset 40, at most 32 units (64 bytes), stopping at
        // a NUL or at the end of the record. A 40-byte record therefore gives an empty name.
        for (qint64 at = 40; at + 2 <= std::min<qint64>(record.size(), 40 + 64); at += 2) {
            const quint16 c = record.u16(at);
            if (c == 0)
                break;
            face.append(QChar(c));
        }
        font.faceName = face;
        object = font;
        break;
    }
    default:
        break;
    }
    // The object is still built for such indices and then dropped, so no table entry changes.
    if (index & 0x80000000u)
        return Nothing{}; // stock objects cannot be replaced
    // put fails for indices the table cannot hold, which is reported as a limit rather than as
    // damage.
    if (!objects_.put(index, std::move(object)))
        return recordError(
            QStringLiteral("object index %1 is beyond %2").arg(index).arg(maxObjects),
            ErrorCause::LimitExceeded);
    return Nothing{};
}

// emrText is the offset of a text block: reference point, count at +8, text offset at +12, options
// at +16, rectangle at +20 and advance offset at +36. The text and advance offsets count from the
// start of the record.
Status EmfPlayback::playText(LeBytes record, qint64 emrText, bool wide) {
    TextRun run;
    run.reference = readPoint(record, emrText);
    const quint32 count = record.u32(emrText + 8);
    const quint32 textAt = record.u32(emrText + 12);
    run.options = record.u32(emrText + 16);
    run.rect = readRect(record, emrText + 20);
    run.hasRect = (run.options & (gdi::etoOpaque | gdi::etoClipped)) != 0;
    const quint32 dxAt = record.u32(emrText + 36);
    // An empty string still goes to textOut, with the rectangle and options but no text.
    if (count == 0) {
        player_->textOut(run);
        return Nothing{};
    }
    const qint64 unit = wide ? 2 : 1;
    if (!record.has(textAt, qint64(count) * unit))
        return recordError(QStringLiteral("%1 characters do not fit the record").arg(count));
    if (wide) {
        run.text.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            run.text.append(QChar(record.u16(textAt + 2 * qint64(i))));
    } else {
        // Single-byte text is decoded with the character set of the font currently selected in the
        // DC, so the result may be shorter than count.
        run.text = decodeCharSetText(record.bytes(textAt, count), player_->dc().font.charSet);
    }
    // ETO_PDY: each advance is followed by a vertical one.
    const qint64 step = (run.options & 0x2000) ? 8 : 4;
    // Advances are used only when their offset is non-zero and all of them fit. With the vertical
    // flag set, 5 characters need 40 bytes, and only every other i32, the horizontal one, is read.
    if (dxAt != 0 && record.has(dxAt, qint64(count) * step)) {
        run.dx.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            run.dx.append(record.i32(dxAt + i * step));
        if (!wide && run.text.size() != qsizetype(count))
            run.dx.clear(); // multi-byte text: the advances are per byte
    }
    player_->textOut(run);
    return Nothing{};
}

// Each case reads a destination, a source and the bitmap fields at fixed offsets that the table's
// minimum sizes cover. A bitmap that fails to decode fails the record.
Status EmfPlayback::playBitmapRecord(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    switch (type) {
    case emr::stretchDiBits: {
        // Destination position at 24 and 28, destination size at 72 and 76; bitmap fields start at
        // 48, and the raster operation is at 68.
        const QRectF target(record.i32(24), record.i32(28), record.i32(72), record.i32(76));
        const double xSrc = record.i32(32), ySrc = record.i32(36);
        const double cxSrc = record.i32(40), cySrc = record.i32(44);
        const quint32 rop = record.u32(68);
        // A header size of 0 means no bitmap, so the raster operation is applied alone over the
        // target.
        if (record.u32(52) == 0) {
            p.patBlt(target, rop);
            return Nothing{};
        }
        DibOptions options;
        options.colorsAreIndices = record.u32(64) == 1;
        auto image = bitmap(record, 48, options);
        if (!image)
            return image.error();
        // The same header range bitmap() has already checked is read again only for its
        // orientation.
        const bool topDown = dibTopDown(record.sub(record.u32(48), record.u32(52)));
        // For a bottom-up bitmap the source y counts from the bottom row: an image 100 high with
        // ySrc 10 and cySrc 30 gives a top row of 60.
        const double top = topDown ? ySrc : image->height() - ySrc - cySrc;
        p.drawBitmap(target, *image, QRectF(xSrc, top, cxSrc, cySrc), rop);
        return Nothing{};
    }
    // The destination size equals the source size; partial rows are accepted, and the copy uses
    // SRCCOPY whatever the record holds.
    case emr::setDiBitsToDevice: {
        const double xSrc = record.i32(32), ySrc = record.i32(36);
        const double cxSrc = record.i32(40), cySrc = record.i32(44);
        const QRectF target(record.i32(24), record.i32(28), cxSrc, cySrc);
        DibOptions options;
        options.colorsAreIndices = record.u32(64) == 1;
        options.allowPartialRows = true;
        auto image = bitmap(record, 48, options);
        if (!image)
            return image.error();
        const bool topDown = dibTopDown(record.sub(record.u32(48), record.u32(52)));
        const double top = topDown ? ySrc : image->height() - ySrc - cySrc;
        p.drawBitmap(target, *image, QRectF(xSrc, top, cxSrc, cySrc), gdi::ropSrcCopy);
        return Nothing{};
    }
    case emr::bitBlt:
    case emr::stretchBlt:
    case emr::alphaBlend:
    case emr::transparentBlt:
    case emr::maskBlt: {
        // Shared layout: destination rectangle at 24 to 36, source origin at 44 and 48, bitmap
        // fields from 84. Offset 40 holds the raster operation, except for alphaBlend and
        // transparentBlt, which use it for their own parameters and draw with SRCCOPY.
        const QRectF target(record.i32(24), record.i32(28), record.i32(32), record.i32(36));
        const quint32 rop = type == emr::alphaBlend || type == emr::transparentBlt ? gdi::ropSrcCopy
                                                                                   : record.u32(40);
        const double xSrc = record.i32(44), ySrc = record.i32(48);
        // Without a bitmap, only bitBlt and stretchBlt draw: they apply the raster operation as a
        // pattern; the other types draw nothing.
        if (record.u32(88) == 0) {
            if (type == emr::bitBlt || type == emr::stretchBlt)
                p.patBlt(target, rop);
            return Nothing{};
        }
        // bitBlt and maskBlt copy a source as large as the destination; the other types read the
        // source size at 100 and 104.
        const bool stretched = type != emr::bitBlt && type != emr::maskBlt;
        const double cxSrc = stretched ? record.i32(100) : target.width();
        const double cySrc = stretched ? record.i32(104) : target.height();
        DibOptions options;
        options.colorsAreIndices = record.u32(80) == 1;
        double opacity = 1;
        if (type == emr::alphaBlend) {
            // Bit 0 of byte 43 keeps per-pixel alpha; byte 42 is a constant alpha from 0 to 255,
            // so 128 gives an opacity of about 0.502.
            options.keepAlpha = (record.u8(43) & 1) != 0;
            opacity = record.u8(42) / 255.0;
        }
        auto image = bitmap(record, 84, options);
        if (!image)
            return image.error();
        QImage shown = *image;
        if (type == emr::transparentBlt) {
            // Pixels whose RGB equals the colour at offset 40 are cleared; alpha is ignored in the
            // comparison.
            const QRgb key = gdi::colorRef(record.u32(40)).rgb() & 0xFFFFFF;
            shown = shown.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < shown.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key)
                        line[x] = 0;
            }
        } else if (type == emr::maskBlt && record.u32(116) != 0) {
            auto mask = bitmap(record, 112, DibOptions{});
            if (!mask)
                return mask.error();
            shown = maskedBy(shown, *mask, QPoint(int(xSrc), int(ySrc)),
                             QPoint(record.i32(100), record.i32(104)));
        }
        p.drawBitmap(target, shown, QRectF(xSrc, ySrc, cxSrc, cySrc),
                     type == emr::maskBlt ? gdi::ropSrcCopy : rop, opacity);
        return Nothing{};
    }
    case emr::plgBlt: {
        // plgBlt maps the source rectangle onto a parallelogram given by three destination points
        // at 24, 32 and 40. The bitmap fields are at 96, the mask fields at 124 and the mask
        // origin at 112.
        if (record.u32(100) == 0)
            return Nothing{}; // no source bitmap
        const QPolygonF corners{readPoint(record, 24), readPoint(record, 32),
                                readPoint(record, 40)};
        const QRectF source(record.i32(48), record.i32(52), record.i32(56), record.i32(60));
        DibOptions options;
        options.colorsAreIndices = record.u32(92) == 1;
        auto image = bitmap(record, 96, options);
        if (!image)
            return image.error();
        QImage shown = *image;
        if (record.u32(128) != 0) {
            auto mask = bitmap(record, 124, DibOptions{});
            if (!mask)
                return mask.error();
            shown = maskedBy(shown, *mask, source.topLeft().toPoint(),
                             QPoint(record.i32(112), record.i32(116)));
        }
        p.drawBitmapOnto(corners, shown, source);
        return Nothing{};
    }
    default:
        return Nothing{};
    }
}

// Looks up a record type's row in constant time. rowOfType is built at compile time as an array
// indexed by type, where -1 marks types without a row. If a type appears twice, the later row
// wins.
const EmfPlayback::RecordHandling* EmfPlayback::handling(quint32 type) {
    // Each record type this program reads: the smallest size it reads (header included), how
    // it is played, and whether it changes the object table, which is kept up to date even
    // where EMF+ records draw the picture.
    static constexpr RecordHandling table[] = {
        {emr::polyBezier, 28, &EmfPlayback::playPoints},
        {emr::polygon, 28, &EmfPlayback::playPoints},
        {emr::polyline, 28, &EmfPlayback::playPoints},
        {emr::polyBezierTo, 28, &EmfPlayback::playPoints},
        {emr::polylineTo, 28, &EmfPlayback::playPoints},
        {emr::polyPolyline, 32, &EmfPlayback::playPolyPolygon},
        {emr::polyPolygon, 32, &EmfPlayback::playPolyPolygon},
        {emr::setWindowExtEx, 16, &EmfPlayback::playMapping},
        {emr::setWindowOrgEx, 16, &EmfPlayback::playMapping},
        {emr::setViewportExtEx, 16, &EmfPlayback::playMapping},
        {emr::setViewportOrgEx, 16, &EmfPlayback::playMapping},
        {emr::setPixelV, 20, &EmfPlayback::playFigure},
        {emr::setMapMode, 12, &EmfPlayback::playMapping},
        {emr::setBkMode, 12, &EmfPlayback::playSetting},
        {emr::setPolyFillMode, 12, &EmfPlayback::playSetting},
        {emr::setRop2, 12, &EmfPlayback::playSetting},
        {emr::setTextAlign, 12, &EmfPlayback::playSetting},
        {emr::setTextColor, 12, &EmfPlayback::playSetting},
        {emr::setBkColor, 12, &EmfPlayback::playSetting},
        {emr::offsetClipRgn, 16, &EmfPlayback::playClip},
        {emr::moveToEx, 16, &EmfPlayback::playFigure},
        {emr::excludeClipRect, 24, &EmfPlayback::playClip},
        {emr::intersectClipRect, 24, &EmfPlayback::playClip},
        {emr::scaleViewportExtEx, 24, &EmfPlayback::playMapping},
        {emr::scaleWindowExtEx, 24, &EmfPlayback::playMapping},
        {emr::saveDc, 8, &EmfPlayback::playSavedState},
        {emr::restoreDc, 12, &EmfPlayback::playSavedState},
        {emr::setWorldTransform, 32, &EmfPlayback::playMapping},
        {emr::modifyWorldTransform, 36, &EmfPlayback::playMapping},
        {emr::selectObject, 12, &EmfPlayback::playObjectChoice},
        {emr::createPen, 28, &EmfPlayback::createObject, true},
        {emr::createBrushIndirect, 24, &EmfPlayback::createObject, true},
        {emr::deleteObject, 12, &EmfPlayback::playObjectChoice, true},
        {emr::angleArc, 28, &EmfPlayback::playFigure},
        {emr::ellipse, 24, &EmfPlayback::playFigure},
        {emr::rectangle, 24, &EmfPlayback::playFigure},
        {emr::roundRect, 32, &EmfPlayback::playFigure},
        {emr::arc, 40, &EmfPlayback::playFigure},
        {emr::chord, 40, &EmfPlayback::playFigure},
        {emr::pie, 40, &EmfPlayback::playFigure},
        {emr::createPalette, 12, &EmfPlayback::createObject, true},
        {emr::lineTo, 16, &EmfPlayback::playFigure},
        {emr::arcTo, 40, &EmfPlayback::playFigure},
        {emr::polyDraw, 28, &EmfPlayback::playPolyDraw},
        {emr::setArcDirection, 12, &EmfPlayback::playSetting},
        {emr::setMiterLimit, 12, &EmfPlayback::playSetting},
        {emr::beginPath, 8, &EmfPlayback::playPath},
        {emr::endPath, 8, &EmfPlayback::playPath},
        {emr::closeFigure, 8, &EmfPlayback::playPath},
        {emr::fillPath, 8, &EmfPlayback::playPath},
        {emr::strokeAndFillPath, 8, &EmfPlayback::playPath},
        {emr::strokePath, 8, &EmfPlayback::playPath},
        {emr::selectClipPath, 12, &EmfPlayback::playPath},
        {emr::abortPath, 8, &EmfPlayback::playPath},
        {emr::comment, 12, nullptr},
        {emr::fillRgn, 32, &EmfPlayback::playRegion},
        {emr::frameRgn, 40, &EmfPlayback::playRegion},
        {emr::paintRgn, 28, &EmfPlayback::playRegion},
        {emr::extSelectClipRgn, 16, &EmfPlayback::playClip},
        {emr::bitBlt, 100, &EmfPlayback::playBitmapRecord},
        {emr::stretchBlt, 108, &EmfPlayback::playBitmapRecord},
        {emr::maskBlt, 128, &EmfPlayback::playBitmapRecord},
        {emr::plgBlt, 140, &EmfPlayback::playBitmapRecord},
        {emr::setDiBitsToDevice, 76, &EmfPlayback::playBitmapRecord},
        {emr::stretchDiBits, 80, &EmfPlayback::playBitmapRecord},
        {emr::extCreateFontIndirectW, 40, &EmfPlayback::createObject, true},
        {emr::extTextOutA, 76, &EmfPlayback::playTextRecord},
        {emr::extTextOutW, 76, &EmfPlayback::playTextRecord},
        {emr::polyBezier16, 28, &EmfPlayback::playPoints},
        {emr::polygon16, 28, &EmfPlayback::playPoints},
        {emr::polyline16, 28, &EmfPlayback::playPoints},
        {emr::polyBezierTo16, 28, &EmfPlayback::playPoints},
        {emr::polylineTo16, 28, &EmfPlayback::playPoints},
        {emr::polyPolyline16, 32, &EmfPlayback::playPolyPolygon},
        {emr::polyPolygon16, 32, &EmfPlayback::playPolyPolygon},
        {emr::polyDraw16, 28, &EmfPlayback::playPolyDraw},
        {emr::createMonoBrush, 32, &EmfPlayback::createObject, true},
        {emr::createDibPatternBrushPt, 32, &EmfPlayback::createObject, true},
        {emr::extCreatePen, 52, &EmfPlayback::createObject, true},
        {emr::polyTextOutA, 40, &EmfPlayback::playTextRecord},
        {emr::polyTextOutW, 40, &EmfPlayback::playTextRecord},
        {emr::createColorSpace, 8, &EmfPlayback::createObject, true},
        {emr::smallTextOut, 36, &EmfPlayback::playTextRecord},
        {emr::alphaBlend, 108, &EmfPlayback::playBitmapRecord},
        {emr::transparentBlt, 108, &EmfPlayback::playBitmapRecord},
        {emr::gradientFill, 36, &EmfPlayback::playGradientFill},
        {emr::createColorSpaceW, 8, &EmfPlayback::createObject, true},
    };
    // Every type in the table must be below typeCount; a larger one indexes past the array and
    // fails the constant evaluation.
    static constexpr quint32 typeCount = emr::createColorSpaceW + 1;
    static constexpr auto rowOfType = [] {
        std::array<int, typeCount> rows{};
        rows.fill(-1);
        for (int row = 0; row < int(std::size(table)); ++row)
            rows[table[row].type] = row;
        return rows;
    }();
    // Types at or beyond typeCount, or without a row, return null; play() then checks only their
    // 8-byte header and skips them.
    if (type >= typeCount || rowOfType[type] < 0)
        return nullptr;
    return &table[rowOfType[type]];
}

Status EmfPlayback::playPoints(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    // Relies on the five 16-bit point types being numbered from polyBezier16 in the same order as
    // their 32-bit forms. polygon16, for example, maps to polygon by subtracting the same offset.
    const bool small = type >= emr::polyBezier16;
    auto pts = points(record, 24, 28, small);
    if (!pts)
        return pts.error();
    // Every kind other than the first four falls through to polylineTo.
    const quint32 kind = small ? type - emr::polyBezier16 + emr::polyBezier : type;
    if (kind == emr::polyBezier)
        p.polyBezier(*pts);
    else if (kind == emr::polygon)
        p.polygon(*pts);
    else if (kind == emr::polyline)
        p.polyline(*pts);
    else if (kind == emr::polyBezierTo)
        p.polyBezierTo(*pts);
    else
        p.polylineTo(*pts);
    return Nothing{};
}

Status EmfPlayback::playPolyPolygon(quint32 type, LeBytes record) {
    // Of the four types handled here, the 16-bit forms are those numbered from polyPolyline16 up.
    auto polygons = polyPolygon(record, type >= emr::polyPolyline16);
    if (!polygons)
        return polygons.error();
    if (type == emr::polyPolygon || type == emr::polyPolygon16)
        player_->polyPolygon(*polygons);
    else
        player_->polyPolyline(*polygons);
    return Nothing{};
}

Status EmfPlayback::playPolyDraw(quint32 type, LeBytes record) {
    const bool small = type == emr::polyDraw16;
    auto pts = points(record, 24, 28, small);
    if (!pts)
        return pts.error();
    // One type byte per point follows the points directly: 3 points of 8 bytes put the types at 28
    // + 24 = 52.
    const qint64 typesAt = 28 + pts->size() * (small ? 4 : 8);
    if (!record.has(typesAt, pts->size()))
        return recordError(QStringLiteral("point types do not fit the record"));
    player_->polyDraw(*pts, record.bytes(typesAt, pts->size()));
    return Nothing{};
}

Status EmfPlayback::playMapping(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    switch (type) {
    case emr::setWindowExtEx:
        p.setWindowExt(QSizeF(record.i32(8), record.i32(12)));
        break;
    case emr::setWindowOrgEx:
        p.setWindowOrg(readPoint(record, 8));
        break;
    case emr::setViewportExtEx:
        p.setViewportExt(QSizeF(record.i32(8), record.i32(12)));
        break;
    case emr::setViewportOrgEx:
        p.setViewportOrg(readPoint(record, 8));
        break;
    case emr::scaleViewportExtEx:
    case emr::scaleWindowExtEx: {
        // Numerator and denominator pairs for x (at 8 and 12) and y (at 16 and 20) are passed on
        // unchecked, a zero denominator included.
        const double xNum = record.i32(8), xDenom = record.i32(12);
        const double yNum = record.i32(16), yDenom = record.i32(20);
        if (type == emr::scaleWindowExtEx)
            p.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            p.scaleViewportExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case emr::setMapMode:
        p.setMapMode(int(record.u32(8)));
        break;
    case emr::setWorldTransform:
        p.setWorldTransform(readXform(record, 8));
        break;
    case emr::modifyWorldTransform:
        // The combine mode follows the 24-byte transform, at offset 32.
        p.modifyWorldTransform(readXform(record, 8), int(record.u32(32)));
        break;
    default:
        break;
    }
    return Nothing{};
}

Status EmfPlayback::playSetting(quint32 type, LeBytes record) {
    // Settings are written straight into the player's current DC state, so SaveDC and RestoreDC
    // records keep or restore them.
    DcState& dc = player_->dc();
    switch (type) {
    case emr::setBkMode:
        // Only value 2 selects the opaque mode, winding fill and clockwise arcs below; every other
        // value gives the alternative.
        dc.bkOpaque = record.u32(8) == 2;
        break;
    case emr::setPolyFillMode:
        dc.fillRule = record.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case emr::setRop2:
        dc.rop2 = int(record.u32(8));
        break;
    case emr::setTextAlign:
        dc.textAlign = record.u32(8);
        break;
    case emr::setTextColor:
        dc.textColor = gdi::colorRef(record.u32(8));
        break;
    case emr::setBkColor:
        dc.bkColor = gdi::colorRef(record.u32(8));
        break;
    case emr::setArcDirection:
        dc.arcClockwise = record.u32(8) == 2;
        break;
    case emr::setMiterLimit: {
        const quint32 raw = record.u32(8);
        const float asFloat = record.f32(8);
        // Written as a float by some programs and as an integer by others.
        player_->setMiterLimit(raw > 0 && raw < 1000
                                   ? double(raw)
                                   : (std::isfinite(asFloat) && asFloat > 0 && asFloat < 1000
                                          ? double(asFloat)
                                          : 10.0));
        break;
    }
    default:
        break;
    }
    return Nothing{};
}

Status EmfPlayback::playSavedState(quint32 type, LeBytes record) {
    // The restore argument is a signed i32 and is passed on unchanged.
    if (type == emr::restoreDc) {
        player_->restoreDc(record.i32(8));
        return Nothing{};
    }
    // A failed save, for example one past the player's limit, stops playback with the player's
    // cause.
    if (auto status = player_->saveDc(); !status)
        return recordError(status.error().detail, status.error().cause);
    return Nothing{};
}

// Select and delete share one layout with the index at 8. Indices with the high bit set select
// stock objects, and selecting an empty table index is ignored.
Status EmfPlayback::playObjectChoice(quint32 type, LeBytes record) {
    const quint32 index = record.u32(8);
    if (type == emr::deleteObject) {
        objects_.remove(index);
    } else if (index & 0x80000000u) {
        player_->select(gdi::stockObject(index));
    } else if (const GdiObject* object = objects_.get(index)) {
        player_->select(*object);
    }
    return Nothing{};
}

Status EmfPlayback::playFigure(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    switch (type) {
    case emr::setPixelV:
        p.setPixel(readPoint(record, 8), gdi::colorRef(record.u32(16)));
        break;
    case emr::moveToEx:
        p.moveTo(readPoint(record, 8));
        break;
    case emr::lineTo:
        p.lineTo(readPoint(record, 8));
        break;
    case emr::angleArc:
        // The radius is a u32 at 16; the start and sweep angles are floats at 20 and 24.
        p.angleArc(readPoint(record, 8), record.u32(16), record.f32(20), record.f32(24));
        break;
    case emr::ellipse:
        p.ellipse(readRect(record, 8));
        break;
    case emr::rectangle:
        p.rectangle(readRect(record, 8));
        break;
    case emr::roundRect:
        p.roundRect(readRect(record, 8), QSizeF(record.i32(24), record.i32(28)));
        break;
    case emr::arc:
    case emr::chord:
    case emr::pie:
    case emr::arcTo: {
        // All four arc types share one layout: bounding rectangle at 8, start point at 24, end
        // point at 32.
        const ArcKind kind = type == emr::arc     ? ArcKind::Arc
                             : type == emr::chord ? ArcKind::Chord
                             : type == emr::pie   ? ArcKind::Pie
                                                  : ArcKind::ArcTo;
        p.arc(readRect(record, 8), readPoint(record, 24), readPoint(record, 32), kind);
        break;
    }
    default:
        break;
    }
    return Nothing{};
}

Status EmfPlayback::playPath(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    switch (type) {
    case emr::beginPath:
        p.beginPath();
        break;
    case emr::endPath:
        p.endPath();
        break;
    case emr::closeFigure:
        p.closeFigure();
        break;
    case emr::fillPath:
        p.fillPath();
        break;
    case emr::strokePath:
        p.strokePath();
        break;
    case emr::strokeAndFillPath:
        p.strokeAndFillPath();
        break;
    case emr::abortPath:
        p.abortPath();
        break;
    case emr::selectClipPath:
        // The clip combine mode is the u32 at 8.
        p.selectClipPath(int(record.u32(8)));
        break;
    default:
        break;
    }
    return Nothing{};
}

Status EmfPlayback::playClip(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    switch (type) {
    case emr::intersectClipRect:
        p.intersectClipRect(readRect(record, 8));
        break;
    case emr::excludeClipRect:
        p.excludeClipRect(readRect(record, 8));
        break;
    case emr::offsetClipRgn:
        p.offsetClip(readPoint(record, 8));
        break;
    // The region data size is at 8 and the combine mode at 12. A size of 0 passes no region, and
    // the mode alone decides the result.
    case emr::extSelectClipRgn: {
        const quint32 size = record.u32(8);
        const int mode = int(record.u32(12));
        if (size == 0) {
            p.selectClipRegion(std::nullopt, mode);
            break;
        }
        // Region data follows at 16; a malformed region fails the record, and with it the
        // playback.
        auto area = region(record, 16, size);
        if (!area)
            return area.error();
        p.selectClipRegion(*area, mode);
        break;
    }
    default:
        break;
    }
    return Nothing{};
}

// The region size is at 24, and the region starts at 32 for fillRgn, 40 for frameRgn and 28 for
// paintRgn. paintRgn uses the current DC brush, while the other two name a brush at 28.
Status EmfPlayback::playRegion(quint32 type, LeBytes record) {
    GdiPlayer& p = *player_;
    const quint32 size = record.u32(24);
    const qint64 at = type == emr::fillRgn ? 32 : type == emr::frameRgn ? 40 : 28;
    auto area = region(record, at, size);
    if (!area)
        return area.error();
    if (type == emr::paintRgn) {
        p.paintRegion(*area);
        return Nothing{};
    }
    const quint32 index = record.u32(28);
    // A stock index, a table entry, or a default GdiObject when the index is empty.
    const GdiObject object = (index & 0x80000000u)
                                 ? gdi::stockObject(index)
                                 : (objects_.get(index) ? *objects_.get(index) : GdiObject{});
    const auto* brush = std::get_if<GdiBrush>(&object);
    // If the index names anything but a brush, the record draws nothing.
    if (!brush)
        return Nothing{};
    if (type == emr::fillRgn)
        p.fillRegion(*area, *brush);
    else
        p.frameRegion(*area, *brush, QSizeF(record.i32(32), record.i32(36)));
    return Nothing{};
}

Status EmfPlayback::playTextRecord(quint32 type, LeBytes record) {
    switch (type) {
    case emr::extTextOutA:
    case emr::extTextOutW:
        // A single text block starts at offset 36.
        return playText(record, 36, type == emr::extTextOutW);
    case emr::polyTextOutA:
    case emr::polyTextOutW: {
        // String count at 36, then 40-byte text blocks from 40. The first failing block stops the
        // record, and strings drawn before it stay drawn.
        const quint32 strings = record.u32(36);
        if (!record.has(40, qint64(strings) * 40))
            return recordError(QStringLiteral("%1 strings do not fit the record").arg(strings));
        for (quint32 i = 0; i < strings; ++i)
            if (auto status = playText(record, 40 + 40 * qint64(i), type == emr::polyTextOutW);
                !status)
                return status;
        return Nothing{};
    }
    // Reference point at 8 and 12, count at 16, options at 20. The rectangle at 36 is present only
    // when flag 0x0100 is clear, which moves the text from 36 to 52.
    case emr::smallTextOut: {
        TextRun run;
        run.reference = QPointF(record.i32(8), record.i32(12));
        const quint32 count = record.u32(16);
        run.options = record.u32(20);
        qint64 textAt = 36;
        if (!(run.options & 0x0100)) { // ETO_NO_RECT
            run.rect = readRect(record, 36);
            run.hasRect = (run.options & (gdi::etoOpaque | gdi::etoClipped)) != 0;
            textAt += 16;
        }
        const bool narrow = (run.options & 0x0200) != 0; // ETO_SMALL_CHARS
        if (!record.has(textAt, qint64(count) * (narrow ? 1 : 2)))
            return recordError(QStringLiteral("%1 characters do not fit the record").arg(count));
        for (quint32 i = 0; i < count; ++i)
            run.text.append(narrow ? QChar(record.u8(textAt + i))
                                   : QChar(record.u16(textAt + 2 * i)));
        player_->textOut(run);
        return Nothing{};
    }
    default:
        return Nothing{};
    }
}

// Vertex count at 24, shape count at 28, mode at 32, then 16-byte vertices from 36 and the shapes
// after them. With 2 vertices and 1 rectangle, the shape sits at 36 + 32 = 68.
Status EmfPlayback::playGradientFill(quint32, LeBytes record) {
    const quint32 vertices = record.u32(24);
    const quint32 shapes = record.u32(28);
    const quint32 mode = record.u32(32);
    // Mode 2 shapes are triangles of three u32 vertex indices (12 bytes); other modes give
    // rectangles of two indices (8 bytes).
    const qint64 shapeSize = mode == 2 ? 12 : 8;
    const qint64 shapesAt = 36 + qint64(vertices) * 16;
    if (!record.has(36, qint64(vertices) * 16) || !record.has(shapesAt, qint64(shapes) * shapeSize))
        return recordError(QStringLiteral("%1 vertices and %2 shapes do not fit the record")
                               .arg(vertices)
                               .arg(shapes));
    // Fills one vertex from its index: x and y as i32, then 16-bit red, green and blue of which
    // only the high byte is kept, so 0x8000 becomes 128. An index at or past the vertex count
    // returns false.
    auto vertex = [&](quint32 i, QPointF& point, QColor& color) {
        if (i >= vertices)
            return false;
        const qint64 at = 36 + qint64(i) * 16;
        point = readPoint(record, at);
        color = QColor(record.u16(at + 8) >> 8, record.u16(at + 10) >> 8, record.u16(at + 12) >> 8);
        return true;
    };
    for (quint32 s = 0; s < shapes; ++s) {
        const qint64 at = shapesAt + s * shapeSize;
        if (mode == 2) {
            QPolygonF corners(3);
            QList<QColor> colors(3);
            bool ok = true;
            for (int k = 0; k < 3; ++k)
                ok = ok && vertex(record.u32(at + 4 * k), corners[k], colors[k]);
            if (ok)
                player_->gradientTriangle(corners, colors);
        } else {
            QPointF a, b;
            QColor ca, cb;
            if (vertex(record.u32(at), a, ca) && vertex(record.u32(at + 4), b, cb))
                player_->gradientRect(QRectF(a, b), ca, cb, mode == 1);
        }
    }
    return Nothing{};
}

} // namespace

// Entry point: depth is the caller's nesting level, which play() compares with maxPictureNesting
// before reading the data.
Status renderEmf(const QByteArray& bytes, QImage& image, int depth) {
    EmfPlayback playback(bytes, image, depth);
    return playback.play();
}

} // namespace deck::metafile
