/*
 * Plays Windows Metafile (WMF) records onto a QPainter through a GdiPlayer, after choosing which
 * part of the records' device space the image shows. renderWmf reads an optional placeable header
 * and the standard header, then takes its frame from the placeable bounds, from early viewport or
 * window records found by findWindow, or else from a first WmfPlayback pass run with no painter
 * that only measures. A second WmfPlayback then draws: play checks each record's size against the
 * data and against minimumParameterWords, and playRecord hands the record to state, drawing, text,
 * bitmap or object-creation code. Created objects live in a GdiObjectTable that select, delete and
 * region records index into, and errors carry the record number, name and byte offset.
 */
#include "../Limits.h"
#include "DibImage.h"
#include "GdiPlayer.h"
#include "MetafileFormats.h"
#include "TextEncoding.h"

#include <QPainter>

namespace deck::metafile {

namespace {

// The first 32-bit word must equal this for renderWmf to read a 22-byte placeable header before
// the standard header.
constexpr quint32 placeableKey = 0x9AC6CDD7;
// Size of the object table; createObject fails with LimitExceeded once objects_.add refuses
// another object.
constexpr qsizetype maxObjects = 65536;
// Bounds both the scan count a region record declares and the number of rectangles collected from
// its scans.
constexpr int maxRegionScans = 20000;

namespace meta {
// A record with this function ends play and findWindow's scan before its size field is checked.
constexpr quint16 eof = 0x0000;
constexpr quint16 saveDc = 0x001E;
constexpr quint16 createPalette = 0x00F7;
constexpr quint16 setBkMode = 0x0102;
constexpr quint16 setMapMode = 0x0103;
constexpr quint16 setRop2 = 0x0104;
constexpr quint16 setPolyFillMode = 0x0106;
constexpr quint16 setTextCharExtra = 0x0108;
constexpr quint16 restoreDc = 0x0127;
constexpr quint16 paintRegion = 0x012B;
constexpr quint16 selectClipRegion = 0x012C;
constexpr quint16 selectObject = 0x012D;
constexpr quint16 setTextAlign = 0x012E;
constexpr quint16 dibCreatePatternBrush = 0x0142;
constexpr quint16 deleteObject = 0x01F0;
constexpr quint16 createPatternBrush = 0x01F9;
constexpr quint16 setBkColor = 0x0201;
constexpr quint16 setTextColor = 0x0209;
constexpr quint16 setWindowOrg = 0x020B;
constexpr quint16 setWindowExt = 0x020C;
constexpr quint16 setViewportOrg = 0x020D;
constexpr quint16 setViewportExt = 0x020E;
constexpr quint16 offsetWindowOrg = 0x020F;
constexpr quint16 offsetViewportOrg = 0x0211;
constexpr quint16 lineTo = 0x0213;
constexpr quint16 moveTo = 0x0214;
constexpr quint16 offsetClipRgn = 0x0220;
constexpr quint16 fillRegion = 0x0228;
constexpr quint16 createPenIndirect = 0x02FA;
constexpr quint16 createFontIndirect = 0x02FB;
constexpr quint16 createBrushIndirect = 0x02FC;
constexpr quint16 polygon = 0x0324;
constexpr quint16 polyline = 0x0325;
constexpr quint16 scaleWindowExt = 0x0410;
constexpr quint16 scaleViewportExt = 0x0412;
constexpr quint16 excludeClipRect = 0x0415;
constexpr quint16 intersectClipRect = 0x0416;
constexpr quint16 ellipse = 0x0418;
constexpr quint16 rectangle = 0x041B;
constexpr quint16 setPixel = 0x041F;
constexpr quint16 frameRegion = 0x0429;
constexpr quint16 textOut = 0x0521;
constexpr quint16 polyPolygon = 0x0538;
constexpr quint16 roundRect = 0x061C;
constexpr quint16 patBlt = 0x061D;
constexpr quint16 createRegion = 0x06FF;
constexpr quint16 arc = 0x0817;
constexpr quint16 pie = 0x081A;
constexpr quint16 chord = 0x0830;
constexpr quint16 bitBlt = 0x0922;
constexpr quint16 dibBitBlt = 0x0940;
constexpr quint16 extTextOut = 0x0A32;
constexpr quint16 stretchBlt = 0x0B23;
constexpr quint16 dibStretchBlt = 0x0B41;
constexpr quint16 setDibToDev = 0x0D33;
constexpr quint16 stretchDib = 0x0F43;
} // namespace meta

// Names used in error messages; any function not listed appears as four hex digits, e.g. 0x0418
// gives "record function 0x0418".
QString recordName(quint16 function) {
    switch (function) {
    case meta::polygon:
        return QStringLiteral("META_POLYGON");
    case meta::polyline:
        return QStringLiteral("META_POLYLINE");
    case meta::polyPolygon:
        return QStringLiteral("META_POLYPOLYGON");
    case meta::textOut:
        return QStringLiteral("META_TEXTOUT");
    case meta::extTextOut:
        return QStringLiteral("META_EXTTEXTOUT");
    case meta::stretchDib:
        return QStringLiteral("META_STRETCHDIB");
    case meta::dibStretchBlt:
        return QStringLiteral("META_DIBSTRETCHBLT");
    case meta::dibBitBlt:
        return QStringLiteral("META_DIBBITBLT");
    case meta::setDibToDev:
        return QStringLiteral("META_SETDIBTODEV");
    case meta::bitBlt:
        return QStringLiteral("META_BITBLT");
    case meta::stretchBlt:
        return QStringLiteral("META_STRETCHBLT");
    case meta::createRegion:
        return QStringLiteral("META_CREATEREGION");
    case meta::createFontIndirect:
        return QStringLiteral("META_CREATEFONTINDIRECT");
    case meta::dibCreatePatternBrush:
        return QStringLiteral("META_DIBCREATEPATTERNBRUSH");
    case meta::saveDc:
        return QStringLiteral("META_SAVEDC");
    default:
        return QStringLiteral("record function 0x%1").arg(function, 4, 16, QLatin1Char('0'));
    }
}

// The number of parameter words a record must carry for this program to read it.
int minimumParameterWords(quint16 function) {
    // play rejects a record whose parameters are shorter than this, so the fixed-offset reads in
    // playRecord stay inside the record; e.g. a 7-word rectangle record has 8 parameter bytes,
    // which meets its 4-word minimum. Unlisted functions, such as createPatternBrush and
    // createPalette, get 0 and are passed on whatever their length.
    switch (function) {
    case meta::setBkMode:
    case meta::setMapMode:
    case meta::setRop2:
    case meta::setPolyFillMode:
    case meta::setTextCharExtra:
    case meta::restoreDc:
    case meta::paintRegion:
    case meta::selectClipRegion:
    case meta::selectObject:
    case meta::setTextAlign:
    case meta::deleteObject:
    case meta::polygon:
    case meta::polyline:
    case meta::polyPolygon:
    case meta::textOut:
        // These records read only their first word before anything else; polygon, polyline,
        // polyPolygon and textOut then check the rest against the count in that word.
        return 1;
    case meta::setBkColor:
    case meta::setTextColor:
    case meta::setWindowOrg:
    case meta::setWindowExt:
    case meta::offsetWindowOrg:
    case meta::setViewportOrg:
    case meta::setViewportExt:
    case meta::offsetViewportOrg:
    case meta::lineTo:
    case meta::moveTo:
    case meta::offsetClipRgn:
    case meta::fillRegion:
    case meta::dibCreatePatternBrush:
        return 2;
    case meta::createBrushIndirect:
    case meta::scaleWindowExt:
    case meta::scaleViewportExt:
    case meta::excludeClipRect:
    case meta::intersectClipRect:
    case meta::ellipse:
    case meta::rectangle:
    case meta::setPixel:
    case meta::frameRegion:
    case meta::extTextOut:
        return 4;
    case meta::createPenIndirect:
        return 5;
    case meta::roundRect:
    case meta::patBlt:
        return 6;
    case meta::arc:
    case meta::pie:
    case meta::chord:
    case meta::dibBitBlt:
    case meta::bitBlt:
        return 8;
    case meta::createFontIndirect:
        return 9;
    case meta::dibStretchBlt:
    case meta::stretchBlt:
    case meta::setDibToDev:
        return 10;
    case meta::stretchDib:
        return 11;
    // The scan count sits at byte 10 and the scans begin at byte 22, that is after 11 words.
    case meta::createRegion:
        return 11;
    default:
        return 0;
    }
}

// A device-dependent bitmap of the oldest records: monochrome, 8-bit grey, 24 or 32-bit.
QImage decodeBitmap16(LeBytes data) {
    // Layout read here: signed width at 2, height at 4, row stride in bytes at 6, bits per pixel
    // at byte 9, pixel rows from byte 10, the first row becoming the image's top.
    const int width = data.i16(2);
    const int height = data.i16(4);
    const int stride = data.i16(6);
    const int bitsPixel = data.u8(9);
    // Rejects empty or negative sizes and images above limits::maxImagePixels before allocating;
    // the 64-bit product cannot overflow.
    if (width <= 0 || height <= 0 || stride <= 0 || qint64(width) * height > limits::maxImagePixels)
        return {};
    // The rows must fit after the 10-byte header and each row must hold width times bitsPixel
    // bits; e.g. width 10 at 24 bits needs a stride of at least 30 bytes.
    if (!data.has(10, qint64(stride) * height) || qint64(stride) * 8 < qint64(width) * bitsPixel)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qint64 row = 10 + qint64(y) * stride;
        for (int x = 0; x < width; ++x) {
            switch (bitsPixel) {
            // Most significant bit first, with no palette: set bits become white and clear bits
            // black; e.g. x = 10 reads byte row + 1 shifted right by 5.
            case 1:
                line[x] =
                    (data.u8(row + x / 8) >> (7 - x % 8)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                break;
            case 8: {
                const int level = data.u8(row + x);
                line[x] = qRgb(level, level, level);
                break;
            }
            // Pixels are stored blue, green, red; a 32-bit pixel's fourth byte is ignored, so the
            // image is opaque.
            case 24:
                line[x] =
                    qRgb(data.u8(row + 3 * x + 2), data.u8(row + 3 * x + 1), data.u8(row + 3 * x));
                break;
            case 32:
                line[x] =
                    qRgb(data.u8(row + 4 * x + 2), data.u8(row + 4 * x + 1), data.u8(row + 4 * x));
                break;
            // Any other depth, such as 4 bits, makes the whole bitmap a null image.
            default:
                return {};
            }
        }
    }
    return image;
}

// One pass over the records with its own object table and GdiPlayer; renderWmf builds one with a
// null painter to measure and one with the image's painter to draw. play sets the current
// function, index and offset before each record so recordError can say where a failure happened.
class WmfPlayback {
public:
    // The object table is sized to maxObjects up front; the player gets the Wmf dialect and the
    // image rectangle.
    WmfPlayback(LeBytes records, QPainter* painter, QRectF imageRect)
        : records_(records), objects_(maxObjects),
          player_(painter, GdiPlayer::Dialect::Wmf, imageRect) {}

    GdiPlayer& player() { return player_; }
    Status play();

private:
    Status playRecord(quint16 function, LeBytes params);
    Status createObject(quint16 function, LeBytes params);
    Status playBitmap(quint16 function, LeBytes params);
    Status playText(quint16 function, LeBytes params);
    Error recordError(const QString& what, ErrorCause cause = ErrorCause::Damaged) const;
    Result<QImage> dib(LeBytes packed, const DibOptions& options);
    QPolygonF points(LeBytes params, qint64 at, qint64 count) const;
    // Returns null for an index with no object; every caller checks for that and then skips the
    // record.
    const GdiObject* object(quint16 index) const { return objects_.get(index); }

    LeBytes records_;
    GdiObjectTable objects_;
    GdiPlayer player_;
    quint16 currentFunction_ = 0;
    // Record number counted from 1, and byte offset from the start of the records after the
    // headers.
    qint64 currentIndex_ = 0;
    qint64 currentOffset_ = 0;
    // Sum of the declared pixel counts of the packed DIBs decoded in this pass; Bitmap16 images do
    // not add to it.
    qint64 decodedPixels_ = 0;
};

// Produces messages such as "WMF record 12 (META_POLYGON) at byte 340: 50 points do not fit the
// record", with Damaged as the default cause.
Error WmfPlayback::recordError(const QString& what, ErrorCause cause) const {
    return makeError(cause, QStringLiteral("WMF record %1 (%2) at byte %3: %4")
                                .arg(currentIndex_)
                                .arg(recordName(currentFunction_))
                                .arg(currentOffset_)
                                .arg(what));
}

// Each record is a 32-bit size in 16-bit words, a 16-bit function and its parameters; the loop
// moves on by the size.
Status WmfPlayback::play() {
    qint64 offset = 0;
    for (qint64 index = 1;; ++index) {
        if (!records_.has(offset, 6))
            break; // ended without an end record, but cleanly between records
        // Checked only when a further record is present, so a file of exactly maxMetafileRecords
        // records still plays.
        if (index > limits::maxMetafileRecords)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("WMF has more than %1 records").arg(limits::maxMetafileRecords));
        currentIndex_ = index;
        currentOffset_ = offset;
        // The size includes the 6-byte header, e.g. a moveTo of 5 words covers 10 bytes: the
        // header and two 16-bit parameters.
        const quint32 words = records_.u32(offset);
        currentFunction_ = records_.u16(offset + 4);
        if (currentFunction_ == meta::eof)
            break;
        // Fewer than 3 words cannot hold the header, and a size of 0 would keep offset on the same
        // record.
        if (words < 3)
            return recordError(QStringLiteral("record size of %1 words is impossible").arg(words));
        if (!records_.has(offset, qint64(words) * 2))
            return recordError(
                QStringLiteral("record of %1 words runs past the end of the data").arg(words));
        // The parameters exclude the header: a 7-word record yields 8 bytes.
        const LeBytes params = records_.sub(offset + 6, qint64(words) * 2 - 6);
        if (params.size() < 2 * minimumParameterWords(currentFunction_))
            return recordError(QStringLiteral("record of %1 words is too short").arg(words));
        // The first failing record stops the pass and its error is returned; later records do not
        // play.
        if (auto status = playRecord(currentFunction_, params); !status)
            return status;
        // Checked after each record, so a picture that paints too much stops at the record that
        // used up the budget.
        if (player_.paintBudget().spent())
            return recordError(PaintBudget::exceededDetail(), ErrorCause::LimitExceeded);
        offset += qint64(words) * 2;
    }
    return Nothing{};
}

// Reads count pairs of signed 16-bit x, y values, 4 bytes each, from at; callers check that the
// bytes exist first, e.g. at 2 with count 3 covers bytes 2 to 13.
QPolygonF WmfPlayback::points(LeBytes params, qint64 at, qint64 count) const {
    QPolygonF polygon;
    polygon.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        polygon.append(QPointF(params.i16(at + 4 * i), params.i16(at + 4 * i + 2)));
    return polygon;
}

Result<QImage> WmfPlayback::dib(LeBytes packed, const DibOptions& options) {
    // The pixel count comes from the header before decoding: a header size of 16 or more is read
    // as 32-bit width and height at 4 and 8, taken as absolute values since a top-down height is
    // negative; a smaller header as 16-bit values at 4 and 6. E.g. 640 by -480 adds 307200.
    if (packed.u32(0) >= 16)
        decodedPixels_ += std::abs(qint64(packed.i32(4))) * std::abs(qint64(packed.i32(8)));
    else
        decodedPixels_ += qint64(packed.u16(4)) * packed.u16(6);
    // The total runs over the whole pass, so many small bitmaps can also reach the limit; the
    // count is added even if decoding then fails.
    if (decodedPixels_ > maxDecodedPixelsPerPicture)
        return recordError(QStringLiteral("bitmaps together have more than %1 pixels")
                               .arg(maxDecodedPixelsPerPicture),
                           ErrorCause::LimitExceeded);
    auto image = decodePackedDib(packed, options);
    // Decoding errors keep their cause but gain the record's location.
    if (!image)
        return recordError(image.error().detail, image.error().cause);
    return image;
}

Status WmfPlayback::createObject(quint16 function, LeBytes params) {
    GdiObject created = GdiPlaceholder{};
    switch (function) {
    case meta::createPenIndirect: {
        GdiPen pen;
        // Style word, then the width as the 16-bit value at 2 (the word at 4 is not read), then
        // the colour at 6.
        pen.style = params.u16(0);
        pen.width = params.i16(2);
        pen.color = gdi::colorRef(params.u32(6));
        created = pen;
        break;
    }
    case meta::createBrushIndirect: {
        GdiBrush brush;
        const quint16 style = params.u16(0);
        brush.color = gdi::colorRef(params.u32(2));
        brush.hatch = params.u16(6);
        // Style 1 gives a null brush, 2 a hatched one with the hatch index at 6; any other style
        // becomes solid in the brush's colour.
        brush.kind = style == 1   ? GdiBrush::Kind::Null
                     : style == 2 ? GdiBrush::Kind::Hatched
                                  : GdiBrush::Kind::Solid;
        created = brush;
        break;
    }
    case meta::createFontIndirect: {
        GdiFont font;
        // Fields are 16-bit height, width and escapement at 0, 2 and 4, weight at 8 (the word at 6
        // is skipped), then single bytes for italic, underline, strike-out, character set at 13
        // and pitch and family at 17.
        font.height = params.i16(0);
        font.width = params.i16(2);
        font.escapement = params.i16(4);
        font.weight = params.i16(8);
        font.italic = params.u8(10) != 0;
        font.underline = params.u8(11) != 0;
        font.strikeOut = params.u8(12) != 0;
        font.charSet = params.u8(13);
        font.pitchAndFamily = params.u8(17);
        // The 9-word minimum guarantees the 18 bytes before the face name, so the length is never
        // negative; the name is at most 32 bytes and ends at its first NUL.
        QByteArray face = params.bytes(18, std::min<qint64>(32, params.size() - 18));
        const qsizetype end = face.indexOf('\0');
        if (end >= 0)
            face.truncate(end);
        // A face name in character set 2 is decoded as set 0, while the font itself keeps charSet
        // 2 for its text.
        font.faceName = decodeCharSetText(face, font.charSet == 2 ? 0 : font.charSet);
        created = font;
        break;
    }
    case meta::dibCreatePatternBrush: {
        GdiBrush brush;
        brush.kind = GdiBrush::Kind::Pattern;
        const quint16 style = params.u16(0);
        if (style == 3) { // BS_PATTERN: a device-dependent bitmap follows
            brush.pattern = decodeBitmap16(params.from(4));
            // The Bitmap16's bits-per-pixel byte sits at 9 within it, hence 4 + 9 in the record; a
            // value of 1 marks the brush monochrome.
            brush.monochrome = params.u8(4 + 9) == 1;
        } else {
            DibOptions options;
            // The word at 2 equal to 1 makes colour table entries palette indices rather than RGB
            // values.
            options.colorsAreIndices = params.u16(2) == 1;
            auto image = dib(params.from(4), options);
            if (!image)
                return image.error();
            brush.pattern = *image;
        }
        // Pattern brushes carry grey as their colour.
        brush.color = Qt::gray;
        created = brush;
        break;
    }
    case meta::createPatternBrush: {
        GdiBrush brush;
        brush.kind = GdiBrush::Kind::Pattern;
        // A Bitmap16 header, 18 unused bytes, then the pattern's bits.
        QByteArray bitmap = params.bytes(0, 10) + params.bytes(28, params.size() - 28);
        // Joining the 10-byte header to the bits gives decodeBitmap16 its usual layout: bits at
        // record byte 28 land at offset 10.
        brush.pattern = decodeBitmap16(LeBytes(bitmap));
        // Monochrome when the header's bits-per-pixel byte is 1.
        brush.monochrome = params.u8(9) == 1;
        brush.color = Qt::gray;
        created = brush;
        break;
    }
    case meta::createRegion: {
        // Each scan is a value count, top, bottom, count x values taken as left, right pairs, and
        // a trailing count word, hence 8 + 2 * count bytes.
        const int scans = params.i16(10);
        if (scans < 0 || scans > maxRegionScans)
            return recordError(QStringLiteral("region of %1 scans").arg(scans),
                               ErrorCause::LimitExceeded);
        QList<QRect> rects;
        qint64 at = 22;
        for (int s = 0; s < scans; ++s) {
            const int count = params.u16(at);
            // The whole scan is checked before any of it is read.
            if (!params.has(at, 8 + 2 * qint64(count)))
                return recordError(QStringLiteral("region scan %1 runs past the record").arg(s));
            // Each pair of values is one rectangle, e.g. 4 values add 2; the total is checked
            // before the scan's rectangles are added.
            if (rects.size() + count / 2 > maxRegionScans)
                return recordError(
                    QStringLiteral("region of more than %1 rectangles").arg(maxRegionScans),
                    ErrorCause::LimitExceeded);
            const int top = params.i16(at + 2);
            const int bottom = params.i16(at + 4);
            for (int k = 0; k + 1 < count; k += 2) {
                const int left = params.i16(at + 6 + 2 * k);
                const int right = params.i16(at + 8 + 2 * k);
                // Empty or inverted spans are dropped, and k + 1 < count leaves an odd last value
                // unread.
                if (right > left && bottom > top)
                    rects.append(QRect(left, top, right - left, bottom - top));
            }
            at += 8 + 2 * qint64(count);
        }
        GdiRegion region;
        // The region keeps the combined area of the rectangles, not the rectangles themselves.
        region.area = areaOfRectangles(rects);
        created = region;
        break;
    }
    default:
        break; // palettes take a slot too
    }
    // add fails once the table holds no free slot.
    if (!objects_.add(std::move(created)))
        return recordError(QStringLiteral("more than %1 objects at once").arg(maxObjects),
                           ErrorCause::LimitExceeded);
    return Nothing{};
}

// Parameters are stored last field first: the 32-bit raster operation at 0, then source and
// destination values in reverse.
Status WmfPlayback::playBitmap(quint16 function, LeBytes params) {
    GdiPlayer& p = player_;
    const quint32 rop = params.u32(0);
    // Records without a bitmap keep one more word before the destination; they are told by
    // their size, as many parameter words as the high byte of the function says.
    const bool withBitmap = params.size() / 2 != (function >> 8);
    switch (function) {
    case meta::stretchDib: {
        // Usage word at 4, source height, width, y and x at 6 to 12, destination height, width, y
        // and x at 14 to 20, and the packed DIB from 22.
        const double srcHeight = params.i16(6), srcWidth = params.i16(8);
        const double ySrc = params.i16(10), xSrc = params.i16(12);
        const QRectF target(params.i16(20), params.i16(18), params.i16(16), params.i16(14));
        DibOptions options;
        options.colorsAreIndices = params.u16(4) == 1;
        const LeBytes packed = params.from(22);
        auto image = dib(packed, options);
        if (!image)
            return image.error();
        // For a bottom-up DIB the source y counts from the bitmap's bottom and is flipped, e.g.
        // height 100, ySrc 10 and srcHeight 20 give top 70; a top-down DIB, one with a 16-byte or
        // larger header and negative height, uses ySrc as it is.
        const bool topDown = packed.u32(0) >= 16 && packed.i32(8) < 0;
        const double top = topDown ? ySrc : image->height() - ySrc - srcHeight;
        p.drawBitmap(target, *image, QRectF(xSrc, top, srcWidth, srcHeight), rop);
        return Nothing{};
    }
    case meta::setDibToDev: {
        const double ySrc = params.i16(6), xSrc = params.i16(8);
        const double height = params.i16(10), width = params.i16(12);
        const QRectF target(params.i16(16), params.i16(14), width, height);
        DibOptions options;
        options.colorsAreIndices = params.u16(0) == 1;
        // setDibToDev alone decodes with allowPartialRows set; it reads its usage word at 0 and
        // always copies with ropSrcCopy.
        options.allowPartialRows = true;
        const LeBytes packed = params.from(18);
        auto image = dib(packed, options);
        if (!image)
            return image.error();
        const bool topDown = packed.u32(0) >= 16 && packed.i32(8) < 0;
        const double top = topDown ? ySrc : image->height() - ySrc - height;
        p.drawBitmap(target, *image, QRectF(xSrc, top, width, height), gdi::ropSrcCopy);
        return Nothing{};
    }
    case meta::dibStretchBlt:
    case meta::stretchBlt: {
        // Without a bitmap the destination fields sit one word later.
        const qint64 shift = withBitmap ? 0 : 2;
        const double srcHeight = params.i16(4), srcWidth = params.i16(6);
        const double ySrc = params.i16(8), xSrc = params.i16(10);
        const QRectF target(params.i16(shift + 18), params.i16(shift + 16), params.i16(shift + 14),
                            params.i16(shift + 12));
        if (!withBitmap) {
            // With no bitmap the record fills the destination using the raster operation alone.
            p.patBlt(target, rop);
            return Nothing{};
        }
        QImage image;
        if (function == meta::dibStretchBlt) {
            auto decoded = dib(params.from(20), DibOptions{});
            if (!decoded)
                return decoded.error();
            image = *decoded;
        } else {
            // stretchBlt carries a Bitmap16 whose null result is reported as undecodable; source
            // rectangles here are not flipped, unlike stretchDib's.
            image = decodeBitmap16(params.from(20));
            if (image.isNull())
                return recordError(QStringLiteral("bitmap unreadable"),
                                   ErrorCause::PictureUndecodable);
        }
        p.drawBitmap(target, image, QRectF(xSrc, ySrc, srcWidth, srcHeight), rop);
        return Nothing{};
    }
    case meta::dibBitBlt:
    case meta::bitBlt: {
        const qint64 shift = withBitmap ? 0 : 2;
        const double ySrc = params.i16(4), xSrc = params.i16(6);
        const double height = params.i16(shift + 8), width = params.i16(shift + 10);
        // The source rectangle has the destination's size, so the bitmap is copied without
        // stretching.
        const QRectF target(params.i16(shift + 14), params.i16(shift + 12), width, height);
        if (!withBitmap) {
            p.patBlt(target, rop);
            return Nothing{};
        }
        QImage image;
        if (function == meta::dibBitBlt) {
            auto decoded = dib(params.from(16), DibOptions{});
            if (!decoded)
                return decoded.error();
            image = *decoded;
        } else {
            image = decodeBitmap16(params.from(16));
            if (image.isNull())
                return recordError(QStringLiteral("bitmap unreadable"),
                                   ErrorCause::PictureUndecodable);
        }
        p.drawBitmap(target, image, QRectF(xSrc, ySrc, width, height), rop);
        return Nothing{};
    }
    default:
        return Nothing{};
    }
}

// textOut holds a count, the bytes padded to an even length, then y and x; e.g. count 5 pads to 6,
// puts y at 8 and x at 10, and needs 10 bytes from offset 2.
Status WmfPlayback::playText(quint16 function, LeBytes params) {
    TextRun run;
    const int charSet = player_.dc().font.charSet;
    if (function == meta::textOut) {
        const qint64 count = params.i16(0);
        // Rounds up to an even number of bytes.
        const qint64 padded = (count + 1) & ~1;
        if (count < 0 || !params.has(2, padded + 4))
            return recordError(QStringLiteral("%1 characters do not fit the record").arg(count));
        run.text = decodeCharSetText(params.bytes(2, count), charSet);
        run.reference = QPointF(params.i16(2 + padded + 2), params.i16(2 + padded));
        player_.textOut(run);
        return Nothing{};
    }
    // extTextOut holds y, x, the count, the options, an optional rectangle, the padded bytes and
    // then optional character advances.
    run.reference = QPointF(params.i16(2), params.i16(0));
    const qint64 count = params.i16(4);
    run.options = params.u16(6);
    qint64 at = 8;
    // The rectangle is present only for the opaque or clipped options, stored left, top, right,
    // bottom.
    if (run.options & (gdi::etoOpaque | gdi::etoClipped)) {
        if (!params.has(8, 8))
            return recordError(QStringLiteral("rectangle missing"));
        run.rect =
            QRectF(QPointF(params.i16(8), params.i16(10)), QPointF(params.i16(12), params.i16(14)));
        run.hasRect = true;
        at += 8;
    }
    if (count < 0 || !params.has(at, count))
        return recordError(QStringLiteral("%1 characters do not fit the record").arg(count));
    const QByteArray bytes = params.bytes(at, count);
    run.text = decodeCharSetText(bytes, charSet);
    const qint64 dxAt = at + ((count + 1) & ~1);
    // Advances are kept only when all of them are present and decoding gave one character per
    // byte; e.g. 3 bytes at 8 put the advances at 12, needing 6 bytes.
    if (params.has(dxAt, 2 * count) && run.text.size() == count) {
        for (qint64 i = 0; i < count; ++i)
            run.dx.append(params.i16(dxAt + 2 * i));
    }
    player_.textOut(run);
    return Nothing{};
}

// Coordinates in these records come in reverse order, y before x, which rectAt and pointAt undo.
Status WmfPlayback::playRecord(quint16 function, LeBytes params) {
    GdiPlayer& p = player_;
    DcState& dc = p.dc();
    // E.g. words 100, 200, 10, 20 give the rectangle from (20, 10) to (200, 100).
    auto rectAt = [&](qint64 at) {
        // bottom, right, top, left
        return QRectF(QPointF(params.i16(at + 6), params.i16(at + 4)),
                      QPointF(params.i16(at + 2), params.i16(at)));
    };
    auto pointAt = [&](qint64 at) { return QPointF(params.i16(at + 2), params.i16(at)); };
    switch (function) {
    case meta::saveDc:
        if (auto status = p.saveDc(); !status)
            return recordError(status.error().detail, status.error().cause);
        break;
    case meta::restoreDc:
        p.restoreDc(params.i16(0));
        break;
    case meta::setBkMode:
        // Mode 2 makes the background opaque; any other value makes it transparent.
        dc.bkOpaque = params.u16(0) == 2;
        break;
    case meta::setRop2:
        dc.rop2 = params.u16(0);
        break;
    case meta::setPolyFillMode:
        // Mode 2 fills by winding; any other value fills alternately.
        dc.fillRule = params.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case meta::setTextCharExtra:
        dc.charExtra = params.i16(0);
        break;
    case meta::setTextAlign:
        dc.textAlign = params.u16(0);
        break;
    case meta::setBkColor:
        dc.bkColor = gdi::colorRef(params.u32(0));
        break;
    case meta::setTextColor:
        dc.textColor = gdi::colorRef(params.u32(0));
        break;
    case meta::setWindowOrg:
        p.setWindowOrg(pointAt(0));
        break;
    case meta::setWindowExt:
        p.setWindowExt(QSizeF(params.i16(2), params.i16(0)));
        break;
    case meta::offsetWindowOrg:
        // Offsets add to the origin held in the current DC state.
        p.setWindowOrg(dc.windowOrg + pointAt(0));
        break;
    case meta::scaleWindowExt:
        // The four words are passed last word first, reversing the record's order.
        p.scaleWindowExt(params.i16(6), params.i16(4), params.i16(2), params.i16(0));
        break;
    case meta::setMapMode:
        p.setMapMode(params.u16(0));
        break;
    case meta::setViewportOrg:
        p.setViewportOrg(pointAt(0));
        break;
    case meta::setViewportExt:
        p.setViewportExt(QSizeF(params.i16(2), params.i16(0)));
        break;
    case meta::offsetViewportOrg:
        p.setViewportOrg(dc.viewportOrg + pointAt(0));
        break;
    case meta::scaleViewportExt:
        p.scaleViewportExt(params.i16(6), params.i16(4), params.i16(2), params.i16(0));
        break;
    case meta::lineTo:
        p.lineTo(pointAt(0));
        break;
    case meta::moveTo:
        p.moveTo(pointAt(0));
        break;
    case meta::offsetClipRgn:
        p.offsetClip(pointAt(0));
        break;
    case meta::excludeClipRect:
        p.excludeClipRect(rectAt(0));
        break;
    case meta::intersectClipRect:
        p.intersectClipRect(rectAt(0));
        break;
    case meta::ellipse:
        p.ellipse(rectAt(0));
        break;
    case meta::rectangle:
        p.rectangle(rectAt(0));
        break;
    case meta::roundRect:
        // Corner height at 0 and width at 2 come before the rectangle at 4.
        p.roundRect(rectAt(4), QSizeF(params.i16(2), params.i16(0)));
        break;
    case meta::setPixel:
        // The colour comes first, then the point at 4.
        p.setPixel(pointAt(4), gdi::colorRef(params.u32(0)));
        break;
    case meta::arc:
    case meta::pie:
    case meta::chord: {
        const ArcKind kind = function == meta::arc   ? ArcKind::Arc
                             : function == meta::pie ? ArcKind::Pie
                                                     : ArcKind::Chord;
        // End point at 0, start point at 4, bounding rectangle at 8; the start is passed before
        // the end.
        p.arc(rectAt(8), pointAt(4), pointAt(0), kind);
        break;
    }
    case meta::polygon:
    case meta::polyline: {
        const qint64 count = params.i16(0);
        // Negative counts are rejected; each point takes 4 bytes.
        if (count < 0 || !params.has(2, 4 * count))
            return recordError(QStringLiteral("%1 points do not fit the record").arg(count));
        if (function == meta::polygon)
            p.polygon(points(params, 2, count));
        else
            p.polyline(points(params, 2, count));
        break;
    }
    case meta::polyPolygon: {
        const qint64 polygons = params.u16(0);
        // A table of point counts comes first, then the points; e.g. 2 polygons of 3 and 4 points
        // have the table at bytes 2 to 5, points from 6 and from 18, ending at 34.
        if (!params.has(2, 2 * polygons))
            return recordError(QStringLiteral("%1 polygons do not fit the record").arg(polygons));
        QList<QPolygonF> all;
        qint64 at = 2 + 2 * polygons;
        for (qint64 i = 0; i < polygons; ++i) {
            const qint64 count = params.u16(2 + 2 * i);
            if (!params.has(at, 4 * count))
                return recordError(QStringLiteral("polygon %1 of %2 points runs past the record")
                                       .arg(i)
                                       .arg(count));
            all.append(points(params, at, count));
            at += 4 * count;
        }
        p.polyPolygon(all);
        break;
    }
    case meta::textOut:
    case meta::extTextOut:
        return playText(function, params);
    case meta::patBlt:
        p.patBlt(QRectF(params.i16(10), params.i16(8), params.i16(6), params.i16(4)),
                 params.u32(0));
        break;
    case meta::stretchDib:
    case meta::setDibToDev:
    case meta::dibStretchBlt:
    case meta::stretchBlt:
    case meta::dibBitBlt:
    case meta::bitBlt:
        return playBitmap(function, params);
    case meta::selectObject:
        // An index with no object is ignored without failing the record.
        if (const GdiObject* selected = object(params.u16(0)))
            p.select(*selected);
        break;
    case meta::selectClipRegion:
        // Only a region object clips, replacing the clip with rgnCopy; other objects are ignored.
        if (const GdiObject* selected = object(params.u16(0)))
            if (const auto* region = std::get_if<GdiRegion>(selected))
                p.selectClipRegion(region->area, gdi::rgnCopy);
        break;
    case meta::deleteObject:
        // Frees the slot for later creation records.
        objects_.remove(params.u16(0));
        break;
    case meta::paintRegion:
        if (const GdiObject* selected = object(params.u16(0)))
            if (const auto* region = std::get_if<GdiRegion>(selected))
                p.paintRegion(region->area);
        break;
    case meta::fillRegion:
    case meta::frameRegion: {
        const GdiObject* regionObject = object(params.u16(0));
        const GdiObject* brushObject = object(params.u16(2));
        const auto* region = regionObject ? std::get_if<GdiRegion>(regionObject) : nullptr;
        const auto* brush = brushObject ? std::get_if<GdiBrush>(brushObject) : nullptr;
        // A missing object or one of the wrong kind skips the record silently.
        if (!region || !brush)
            break;
        if (function == meta::fillRegion)
            p.fillRegion(region->area, *brush);
        else
            p.frameRegion(region->area, *brush, QSizeF(params.i16(6), params.i16(4)));
        break;
    }
    case meta::createPenIndirect:
    case meta::createBrushIndirect:
    case meta::createFontIndirect:
    case meta::dibCreatePatternBrush:
    case meta::createPatternBrush:
    case meta::createRegion:
    case meta::createPalette:
        // Every creation record, palettes included, goes to createObject so each takes a table
        // slot.
        return createObject(function, params);
    default:
        break; // records that change nothing this player draws
    }
    return Nothing{};
}

// Records that put something on the page.
bool draws(quint16 function) {
    // findWindow uses this to stop taking viewport records once anything has been drawn.
    switch (function) {
    case meta::lineTo:
    case meta::polygon:
    case meta::polyline:
    case meta::polyPolygon:
    case meta::rectangle:
    case meta::roundRect:
    case meta::ellipse:
    case meta::arc:
    case meta::pie:
    case meta::chord:
    case meta::setPixel:
    case meta::textOut:
    case meta::extTextOut:
    case meta::patBlt:
    case meta::bitBlt:
    case meta::dibBitBlt:
    case meta::stretchBlt:
    case meta::dibStretchBlt:
    case meta::stretchDib:
    case meta::setDibToDev:
    case meta::fillRegion:
    case meta::frameRegion:
    case meta::paintRegion:
        return true;
    default:
        return false;
    }
}

// The first window origin and extent the records set, if any, and the viewport set before
// anything is drawn.
struct WindowRecords {
    // Taken from the first such records anywhere in the scan.
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    // Stays at (0, 0) when no viewport origin is set before drawing.
    QPointF viewportOrigin;
    std::optional<QSizeF> viewportExtent;
};

// Scans without playing and stops at the end record, a damaged record, the record limit, or once
// both window values are known and something has been drawn.
WindowRecords findWindow(LeBytes records) {
    WindowRecords found;
    bool drawn = false;
    qint64 offset = 0;
    for (qint64 index = 0; index < limits::maxMetafileRecords && records.has(offset, 6); ++index) {
        const quint32 words = records.u32(offset);
        const quint16 function = records.u16(offset + 4);
        if (function == meta::eof || words < 3 || !records.has(offset, qint64(words) * 2))
            break;
        // Each value pair is read as x at offset 8 and y at offset 6; the words >= 5 checks below
        // ensure the record holds both.
        const QPointF pair(records.i16(offset + 8), records.i16(offset + 6));
        if (function == meta::setWindowOrg && !found.origin && words >= 5)
            found.origin = pair;
        if (function == meta::setWindowExt && !found.extent && words >= 5)
            found.extent = QSizeF(pair.x(), pair.y());
        if (function == meta::setViewportOrg && !drawn && words >= 5)
            found.viewportOrigin = pair;
        // A viewport extent with a zero side is ignored.
        if (function == meta::setViewportExt && !drawn && words >= 5 && pair.x() != 0 &&
            pair.y() != 0)
            found.viewportExtent = QSizeF(pair.x(), pair.y());
        drawn = drawn || draws(function);
        if (found.origin && found.extent && drawn)
            break;
        offset += qint64(words) * 2;
    }
    return found;
}

} // namespace

Status renderWmf(const QByteArray& bytes, QImage& image, int depth) {
    Q_UNUSED(depth);
    const LeBytes file(bytes);
    qint64 start = 0;
    // The part of the records' device space that the image shows. The placeable header gives
    // it; else the viewport the records set up before drawing, or their first window.
    std::optional<QRectF> frame;
    int unitsPerInch = 0;
    // The placeable header gives bounds at 6 to 12 and units per inch at 14; the standard header
    // follows at 22.
    if (file.u32(0) == placeableKey) {
        if (!file.has(0, 22))
            return makeError(ErrorCause::Damaged, QStringLiteral("WMF placeable header truncated"));
        const QPointF topLeft(file.i16(6), file.i16(8));
        const QPointF bottomRight(file.i16(10), file.i16(12));
        // Bounds with a zero width or height give no frame, but the units per inch are still used.
        if (bottomRight.x() != topLeft.x() && bottomRight.y() != topLeft.y())
            frame = QRectF(topLeft, bottomRight);
        unitsPerInch = file.u16(14);
        start = 22;
    }
    const quint16 type = file.u16(start);
    const quint16 headerWords = file.u16(start + 2);
    // Type must be 1 or 2 and the header at least 9 words; records begin after those words, e.g. 9
    // words put them at start + 18.
    if (!file.has(start, 18) || (type != 1 && type != 2) || headerWords < 9)
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("WMF header missing"));
    const LeBytes records = file.from(start + qint64(headerWords) * 2);

    if (!frame) {
        const WindowRecords window = findWindow(records);
        // A viewport set before drawing wins over the window; normalized turns negative extents
        // into a positive rectangle, while the window is used as it stands.
        if (window.viewportExtent)
            frame = QRectF(window.viewportOrigin, *window.viewportExtent).normalized();
        else if (window.extent && window.extent->width() != 0 && window.extent->height() != 0)
            frame = QRectF(window.origin.value_or(QPointF()), *window.extent);
    }
    if (!frame) {
        // No frame anywhere: show what the records draw.
        WmfPlayback measuring(records, nullptr, QRectF(QPointF(), image.size()));
        if (auto status = measuring.play(); !status)
            return status;
        const QRectF drawn = measuring.player().measuredBounds();
        // A zero, negative or NaN size means nothing was drawn.
        if (!(drawn.width() > 0 && drawn.height() > 0))
            return Nothing{}; // nothing drawn: a transparent picture
        frame = drawn;
    }

    QPainter painter(&image);
    WmfPlayback playback(records, &painter, QRectF(QPointF(), image.size()));
    GdiPlayer& player = playback.player();
    // Device units are those of the frame. Logical units start out the same; the records'
    // window and viewport change that as they go.
    player.setDeviceToImage(
        QTransform::fromTranslate(-frame->left(), -frame->top()) *
        QTransform::fromScale(image.width() / frame->width(), image.height() / frame->height()));
    if (unitsPerInch > 0)
        player.setDevicePixelsPerMillimetre(QSizeF(unitsPerInch / 25.4, unitsPerInch / 25.4));
    // Anisotropic mode with window and viewport both equal to the frame makes logical units start
    // out equal to device units.
    player.setMapMode(gdi::mmAnisotropic);
    player.setWindowOrg(frame->topLeft());
    player.setWindowExt(frame->size());
    player.setViewportOrg(frame->topLeft());
    player.setViewportExt(frame->size());
    // The same records play again, now drawing, with a new object table.
    return playback.play();
}

} // namespace deck::metafile
