/*
 * Plays a QuickDraw picture, version 1 or 2, onto an image. play() finds the header at offset 0 or
 * after a 512-byte preamble and maps the picture frame onto the whole image. It then reads opcodes
 * one by one until the end opcode, the end of the data or an error. PictPlayback keeps the
 * graphics port state that later opcodes read: pen, patterns, colours, origin, text settings and
 * clip. playOpcode dispatches to shape, line, text, bitmap and QuickTime helpers that draw through
 * one QPainter. Each drawn area first passes a PaintBudget, and decoded bitmap and JPEG pixels are
 * summed against a per-picture limit, so excess ends the playback with LimitExceeded.
 */
#include "../Limits.h"
#include "ByteReader.h"
#include "FontFamilies.h"
#include "MetafileFormats.h"
#include "PaintBudget.h"
#include "TextEncoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace deck::metafile {

namespace {

using Pattern = std::array<quint8, 8>;
// patternBrush checks for these two patterns and uses a plain foreground or background colour
// instead of building a tile: all ones is foreground, all zeros is background.
constexpr Pattern blackPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Pattern whitePattern{0, 0, 0, 0, 0, 0, 0, 0};

// A pen, fill or background pattern: two colours laid out by an 8x8 bit pattern, or a
// colour picture (PixPat).
struct PictPattern {
    // Defaults to solid, so pen and fill draw in the foreground colour until a pattern opcode
    // arrives.
    Pattern bits = blackPattern;
    std::optional<QColor> color; // an RGB pattern: one colour
    QImage image;                // a colour pixel pattern
};

// The order matches the low three bits of the shape opcodes (0 frame through 4 fill), so Verb(op &
// 7) converts directly.
enum class Verb { Frame, Paint, Erase, Invert, Fill };

// Gives the clip and bitmap opcodes a name in error messages. All others appear as four lowercase
// hex digits, such as opcode 0x00a1.
QString opcodeName(quint16 opcode) {
    switch (opcode) {
    case 0x0001:
        return QStringLiteral("Clip");
    case 0x0090:
        return QStringLiteral("BitsRect");
    case 0x0091:
        return QStringLiteral("BitsRgn");
    case 0x0098:
        return QStringLiteral("PackBitsRect");
    case 0x0099:
        return QStringLiteral("PackBitsRgn");
    case 0x009A:
        return QStringLiteral("DirectBitsRect");
    case 0x009B:
        return QStringLiteral("DirectBitsRgn");
    case 0x8200:
        return QStringLiteral("CompressedQuickTime");
    default:
        return QStringLiteral("opcode 0x%1").arg(opcode, 4, 16, QLatin1Char('0'));
    }
}

// Expands one PackBits run-length row into `out` (exactly `size` bytes wanted). `unit` is 1
// for bytes and 2 for 16-bit pixels.
bool unpackBits(BeBytes packed, QByteArray& out, qsizetype size, int unit) {
    out.clear();
    out.reserve(size);
    qint64 at = 0;
    // A non-negative flag n copies the next n+1 units literally. A flag from -1 to -127 repeats
    // the next unit 1-flag times, so -3 gives 4 copies. A flag of -128 consumes only itself.
    while (out.size() < size && packed.has(at, 1)) {
        const int flag = qint8(packed.u8(at++));
        if (flag >= 0) {
            const qint64 length = qint64(flag + 1) * unit;
            // A literal run longer than the remaining packed data makes the row damaged.
            if (!packed.has(at, length))
                return false;
            out.append(packed.data() + at, qsizetype(length));
            at += length;
        } else if (flag != -128) {
            const int count = 1 - flag;
            if (!packed.has(at, unit))
                return false;
            const QByteArray value(packed.data() + at, unit);
            for (int i = 0; i < count; ++i)
                out.append(value);
            at += unit;
        }
    }
    // On success a short row is padded with zeros and an overlong one is cut, so the caller gets
    // exactly `size` bytes; only a truncated run fails.
    if (out.size() < size)
        out.append(QByteArray(size - out.size(), '\0'));
    out.truncate(size);
    return true;
}

// One instance plays one picture. play() creates the painter, so the drawing helpers are only
// reached from within it.
class PictPlayback {
public:
    PictPlayback(const QByteArray& bytes, QImage& image, int depth)
        : bytes_(bytes), image_(image), depth_(depth), budget_(QRectF(image.rect())) {}
    Status play();

private:
    Status playOpcode(quint16 opcode);
    Status skip(qint64 length);
    Error opcodeError(const QString& what, ErrorCause cause = ErrorCause::Damaged) const;

    bool need(qint64 length) const { return data_.has(pos_, length); }
    // QuickDraw stores a rectangle as top, left, bottom, right in 16-bit values and a point as
    // vertical then horizontal, hence the swapped offsets.
    QRectF readRect(qint64 at) const {
        return QRectF(QPointF(data_.i16(at + 2), data_.i16(at)),
                      QPointF(data_.i16(at + 6), data_.i16(at + 4)));
    }
    QPointF readPoint(qint64 at) const { return QPointF(data_.i16(at + 2), data_.i16(at)); }
    // Colours are 16 bits a channel, and the top byte is what QColor takes, so 0xFFFF becomes 255.
    QColor readRgb(qint64 at) const {
        return QColor(data_.u16(at) >> 8, data_.u16(at + 2) >> 8, data_.u16(at + 4) >> 8);
    }
    Result<PictPattern> readPixPattern();
    Result<QRectF> readRegion(); // the region's bounding box

    // Origin opcodes shift the picture's coordinates, so the origin is subtracted before the
    // frame-to-image mapping.
    QTransform toImage() const {
        return QTransform::fromTranslate(-origin_.x(), -origin_.y()) * frameToImage_;
    }
    QBrush patternBrush(const PictPattern& pattern) const;
    void shape(Verb verb, const QPainterPath& outline);
    void line(QPointF from, QPointF to);
    // Draw within the paint budget; past it they draw nothing and the playback fails.
    void fillImagePath(const QPainterPath& image, const QBrush& brush);
    void strokeImagePath(const QPainterPath& image, const QPen& pen);
    Status text(QPointF at, qint64 textAt, qint64 length);
    void applyClip();
    Status bitmapOpcode(quint16 opcode);
    Status quickTime(qint64 length);

    const QByteArray& bytes_;
    QImage& image_;
    int depth_;
    BeBytes data_;
    qint64 pos_ = 0;
    // Version 2 pictures use 16-bit opcodes on even offsets; version 1 uses single-byte opcodes.
    bool version2 = false;
    std::unique_ptr<QPainter> painter_;
    QTransform frameToImage_;
    quint16 opcode_ = 0;
    qint64 opcodeAt_ = 0;
    // Sum of the bitmap and JPEG pixels decoded so far, checked against
    // maxDecodedPixelsPerPicture.
    qint64 decodedPixels_ = 0;
    PaintBudget budget_;

    // QuickDraw's graphics port
    QPointF penLoc_;
    QPointF textLoc_;
    QSizeF penSize_{1, 1};
    int penMode_ = 8;
    QColor foreground_{Qt::black};
    QColor background_{Qt::white};
    PictPattern penPattern_;
    PictPattern fillPattern_;
    // The background pattern starts as all zeros, so Erase paints in the background colour.
    PictPattern backPattern_{whitePattern, std::nullopt, QImage()};
    QPointF origin_;
    QSizeF ovalSize_;
    int textFont_ = 0;
    QString textFontName_;
    int textFace_ = 0;
    int textSize_ = 12;
    QRectF lastRect_, lastRRect_, lastOval_, lastArc_;
    // The clip is a picture-space rectangle taken from a region's bounding box. clipDirty_ makes
    // applyClip pass it to the painter lazily, just before the next draw.
    std::optional<QRectF> clip_;
    bool clipDirty_ = true;
};

// Offsets in messages count from the start of the whole input, including any 512-byte preamble,
// because opcodeAt_ adds the start.
Error PictPlayback::opcodeError(const QString& what, ErrorCause cause) const {
    return makeError(
        cause,
        QStringLiteral("PICT %1 at byte %2: %3").arg(opcodeName(opcode_)).arg(opcodeAt_).arg(what));
}

// A negative length or one past the end fails without moving pos_, so pos_ stays within the data
// after any skip.
Status PictPlayback::skip(qint64 length) {
    if (length < 0 || !need(length))
        return opcodeError(QStringLiteral("%1 bytes of data run past the end").arg(length));
    pos_ += length;
    return Nothing{};
}

Status PictPlayback::play() {
    const BeBytes whole(bytes_);
    // At offset 10 a header holds either the version 2 words 0x0011 0x02FF or the version 1 word
    // 0x1101. The test is tried at 0 and then at 512 to find where the data starts.
    auto looksLikePict = [&](qint64 start) {
        return (whole.u16(start + 10) == 0x0011 && whole.u16(start + 12) == 0x02FF) ||
               whole.u16(start + 10) == 0x1101;
    };
    qint64 start = 0;
    if (!looksLikePict(0) && looksLikePict(512))
        start = 512;
    data_ = whole.from(start);
    if (!data_.has(0, 12) || !looksLikePict(start))
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("PICT header missing"));
    QRectF frame = readRect(2);
    version2 = data_.u16(10) == 0x0011;
    pos_ = version2 ? 14 : 12;
    // In version 2 an extended header (0x0C00, then -2) carries a source rectangle 12 bytes after
    // the -2 word, and that rectangle replaces the frame when it is not empty. The 26-byte header
    // opcode is passed over either way.
    if (version2 && data_.u16(pos_) == 0x0C00 && data_.has(pos_, 26)) {
        // Extended pictures give the rectangle their opcodes are drawn in.
        if (data_.i16(pos_ + 2) == -2) {
            const QRectF source = readRect(pos_ + 2 + 12);
            if (source.width() > 0 && source.height() > 0)
                frame = source;
        }
        pos_ += 26;
    }
    frame = frame.normalized();
    if (!(frame.width() > 0 && frame.height() > 0))
        return makeError(
            ErrorCause::PictureUndecodable,
            QStringLiteral("PICT frame %1 x %2 is empty").arg(frame.width()).arg(frame.height()));
    // Stretches the frame onto the whole image in each direction separately: a 640 x 480 frame on
    // a 320 x 240 image scales by 0.5 both ways.
    frameToImage_ =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(image_.width() / frame.width(), image_.height() / frame.height());

    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The opcode count caps the loop even when opcodes consume no data, such as NOP.
    for (qint64 count = 1;; ++count) {
        if (count > limits::maxMetafileRecords)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("PICT has more than %1 opcodes").arg(limits::maxMetafileRecords));
        // Version 2 opcodes start on even offsets, so after data of odd length the position is
        // padded by one byte.
        if (version2 && (pos_ & 1))
            ++pos_;
        if (!need(version2 ? 2 : 1))
            break; // ended without an end opcode, but cleanly between opcodes
        opcodeAt_ = pos_ + start;
        opcode_ = version2 ? data_.u16(pos_) : data_.u8(pos_);
        pos_ += version2 ? 2 : 1;
        if (opcode_ == 0x00FF)
            break;
        if (auto status = playOpcode(opcode_); !status)
            return status;
        // Checked after each opcode, so the opcode that tips the budget ends the playback with
        // LimitExceeded and nothing after it is read.
        if (budget_.spent())
            return opcodeError(PaintBudget::exceededDetail(), ErrorCause::LimitExceeded);
    }
    // Ends the painter so all drawing is finished on the image before it is handed back.
    painter_->end();
    return Nothing{};
}

Result<PictPattern> PictPlayback::readPixPattern() {
    if (!need(10))
        return opcodeError(QStringLiteral("pattern truncated"));
    PictPattern pattern;
    // Each pattern starts with a type word and an 8-byte two-colour pattern. Type 2 adds one RGB
    // colour, type 1 adds a full pixel map, and other types keep only the bits.
    const quint16 type = data_.u16(pos_);
    for (int i = 0; i < 8; ++i)
        pattern.bits[i] = data_.u8(pos_ + 2 + i);
    pos_ += 10;
    if (type == 2) {
        if (!need(6))
            return opcodeError(QStringLiteral("pattern colour truncated"));
        pattern.color = readRgb(pos_);
        pos_ += 6;
        return pattern;
    }
    if (type != 1)
        return pattern;
    // A colour pixel pattern: pixel map, colour table and pixel data as in a bitmap opcode,
    // drawn here in the mean of its colours.
    if (!need(46))
        return opcodeError(QStringLiteral("pattern pixel map truncated"));
    // The top bits of the row-bytes word are flags, so only its low 14 bits count.
    const int rowBytes = data_.u16(pos_) & 0x3FFF;
    const QRectF bounds = readRect(pos_ + 2);
    const int pixelSize = data_.u16(pos_ + 28);
    pos_ += 46;
    if (!need(8))
        return opcodeError(QStringLiteral("pattern colour table truncated"));
    // The table's count field holds the number of entries minus one, so 0 means one entry.
    const int entries = data_.u16(pos_ + 6) + 1;
    if (!need(8 + 8 * qint64(entries)))
        return opcodeError(QStringLiteral("pattern colour table truncated"));
    int red = 0, green = 0, blue = 0;
    for (int i = 0; i < entries; ++i) {
        const QColor c = readRgb(pos_ + 8 + 8 * i + 2);
        red += c.red();
        green += c.green();
        blue += c.blue();
    }
    pos_ += 8 + 8 * qint64(entries);
    // The pattern is drawn in one colour, the mean of its table: a table of pure red and pure blue
    // gives (127, 0, 127).
    pattern.color = QColor(red / entries, green / entries, blue / entries);
    const qint64 rows = qint64(bounds.height());
    // The pixel data is only skipped, but its length still has to be walked row by row; the row
    // and depth limits keep that walk short.
    if (rows < 0 || rows > 4096 || pixelSize > 32)
        return opcodeError(QStringLiteral("pattern of %1 rows").arg(rows));
    // Rows under 8 bytes are stored unpacked. Longer ones each begin with a byte count, which is
    // two bytes wide when rowBytes exceeds 250.
    if (rowBytes < 8) {
        if (auto status = skip(qint64(rowBytes) * rows); !status)
            return status.error();
    } else {
        for (qint64 r = 0; r < rows; ++r) {
            const qint64 length = rowBytes > 250 ? data_.u16(pos_) : data_.u8(pos_);
            if (auto status = skip((rowBytes > 250 ? 2 : 1) + length); !status)
                return status.error();
        }
    }
    return pattern;
}

Result<QRectF> PictPlayback::readRegion() {
    if (!need(10))
        return opcodeError(QStringLiteral("region truncated"));
    // A region begins with its total size in bytes, including this 10-byte header, and its
    // bounding box. Only the box is kept and the rest is skipped.
    const quint16 size = data_.u16(pos_);
    const QRectF box = readRect(pos_ + 2);
    // A size below 10 could not hold even the header, and skipping it would leave pos_ inside the
    // region.
    if (size < 10)
        return opcodeError(QStringLiteral("region size %1 is impossible").arg(size));
    if (auto status = skip(size); !status)
        return status.error();
    return box;
}

// Solid patterns become plain colours. Others become an 8x8 tile of foreground for set bits and
// background for clear bits, read from each row byte's top bit down: row byte 0x80 sets only its
// leftmost pixel.
QBrush PictPlayback::patternBrush(const PictPattern& pattern) const {
    if (pattern.color)
        return QBrush(*pattern.color);
    if (pattern.bits == blackPattern)
        return QBrush(foreground_);
    if (pattern.bits == whitePattern)
        return QBrush(background_);
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(
                x, y, ((pattern.bits[y] >> (7 - x)) & 1) ? foreground_.rgba() : background_.rgba());
    QBrush brush(tile);
    const QTransform t = toImage();
    // The tile scales with the picture, so one pattern pixel covers one picture unit. The 0.05
    // floor keeps a near-zero scale from shrinking the tile to nothing.
    brush.setTransform(QTransform::fromScale(std::max(0.05, std::abs(t.m11())),
                                             std::max(0.05, std::abs(t.m22()))));
    return brush;
}

void PictPlayback::applyClip() {
    // Does nothing unless an opcode changed the clip or a bitmap draw marked it dirty, so
    // consecutive draws reuse the painter's clip.
    if (!clipDirty_)
        return;
    clipDirty_ = false;
    if (clip_) {
        painter_->setClipRect(frameToImage_.mapRect(*clip_));
    } else {
        painter_->setClipping(false);
    }
}

void PictPlayback::shape(Verb verb, const QPainterPath& outline) {
    applyClip();
    const QTransform t = toImage();
    switch (verb) {
    case Verb::Frame: {
        // Nothing is framed with an empty pen or in pen modes 10 and 14, which Paint also skips.
        if (penSize_.width() <= 0 || penSize_.height() <= 0 || penMode_ == 10 || penMode_ == 14)
            return;
        // The pen runs inside the outline.
        const QRectF box = outline.boundingRect();
        const double inset = std::min(penSize_.width(), penSize_.height()) / 2;
        QTransform shrink;
        // The outline is scaled about its centre so that the stroke, which Qt centres on the path,
        // stays inside the original box. With a 20-wide box and a 4-wide pen the path shrinks to
        // 16 wide. A box no wider than the pen is left unscaled.
        if (box.width() > 2 * inset && box.height() > 2 * inset) {
            const QPointF c = box.center();
            shrink = QTransform::fromTranslate(-c.x(), -c.y()) *
                     QTransform::fromScale((box.width() - 2 * inset) / box.width(),
                                           (box.height() - 2 * inset) / box.height()) *
                     QTransform::fromTranslate(c.x(), c.y());
        }
        // The width is the mean of QuickDraw's pen width and height, scaled by the horizontal
        // factor and kept at least one image pixel.
        QPen pen(patternBrush(penPattern_),
                 std::max(1.0, (penSize_.width() + penSize_.height()) / 2 * std::abs(t.m11())));
        pen.setJoinStyle(Qt::MiterJoin);
        strokeImagePath((shrink * t).map(outline), pen);
        break;
    }
    case Verb::Paint:
        if (penMode_ != 10 && penMode_ != 14)
            fillImagePath(t.map(outline), patternBrush(penPattern_));
        break;
    case Verb::Fill:
        fillImagePath(t.map(outline), patternBrush(fillPattern_));
        break;
    case Verb::Erase:
        fillImagePath(t.map(outline), patternBrush(backPattern_));
        break;
    case Verb::Invert:
        break; // needs what lies below
    }
}

void PictPlayback::fillImagePath(const QPainterPath& image, const QBrush& brush) {
    // The path's control-point box is charged before filling: a path within the budget is drawn,
    // and the one that tips it is not.
    if (budget_.spend(image.controlPointRect()))
        painter_->fillPath(image, brush);
}

void PictPlayback::strokeImagePath(const QPainterPath& image, const QPen& pen) {
    if (budget_.spendStroke(image, pen.widthF()))
        painter_->strokePath(image, pen);
}

void PictPlayback::line(QPointF from, QPointF to) {
    // The pen location moves to the end point even when nothing is drawn, so LineFrom opcodes
    // continue from there.
    penLoc_ = to;
    if (penSize_.width() <= 0 || penSize_.height() <= 0 || penMode_ == 10 || penMode_ == 14)
        return;
    applyClip();
    // The pen hangs below and to the right of the point it is at.
    const QPointF half(penSize_.width() / 2, penSize_.height() / 2);
    const QTransform t = toImage();
    QPen pen(patternBrush(penPattern_),
             std::max(1.0, (penSize_.width() + penSize_.height()) / 2 * std::abs(t.m11())));
    // Square caps extend each end of the segment by half the pen width.
    pen.setCapStyle(Qt::SquareCap);
    QPainterPath segment(t.map(from + half));
    segment.lineTo(t.map(to + half));
    if (!budget_.spendStroke(segment, pen.widthF()))
        return;
    painter_->setPen(pen);
    painter_->drawLine(segment.elementAt(0), segment.elementAt(1));
}

Status PictPlayback::text(QPointF at, qint64 textAt, qint64 length) {
    if (!data_.has(textAt, length))
        return opcodeError(QStringLiteral("text runs past the end"));
    textLoc_ = at;
    const QString string = decodeMacRoman(data_.bytes(textAt, length));
    QString family = textFontName_;
    // A name from the fontName opcode wins. TxFont clears that name, so after a later TxFont the
    // numeric font picks the family from this table.
    if (family.isEmpty()) {
        switch (textFont_) {
        case 2:
        case 20:
            family = QStringLiteral("Times New Roman");
            break;
        case 4:
        case 22:
            family = QStringLiteral("Courier New");
            break;
        case 23:
            family = QStringLiteral("Symbol");
            break;
        default:
            family = QStringLiteral("Arial");
            break;
        }
    }
    const QTransform t = toImage();
    // The size is scaled vertically into image pixels and capped at 20000, and text under half a
    // pixel is skipped as invisible.
    const double pixels = std::clamp(textSize_ * std::abs(t.m22()), 0.0, 20000.0);
    if (pixels < 0.5)
        return Nothing{};
    QFont font(fontFamilyFor(family));
    // Converts pixels to points at the device's logical dpi: 16 pixels at 96 dpi is 12 points.
    font.setPointSizeF(pixels * 72.0 / std::max(1, painter_->device()->logicalDpiY()));
    font.setBold(textFace_ & 1);
    font.setItalic(textFace_ & 2);
    // Face bits 1, 2 and 4 select bold, italic and underline; other style bits are ignored.
    font.setUnderline(textFace_ & 4);
    const QString shown = mapSymbolFontText(string, family);
    // The estimate is a box one text size above the baseline and one below, one text size wide per
    // character. For example, 10 characters at 12 pixels count about 120 x 24.
    if (!budget_.spend(
            QRectF(t.map(at) - QPointF(0, pixels), QSizeF(pixels * shown.size(), 2 * pixels))))
        return Nothing{};
    applyClip();
    painter_->setFont(font);
    painter_->setPen(foreground_);
    painter_->drawText(t.map(at), shown);
    return Nothing{};
}

Status PictPlayback::bitmapOpcode(quint16 opcode) {
    // 0x9A and 0x9B carry direct colour pixels after a 4-byte base address. Odd opcodes add a mask
    // region after the rectangles, which is read and passed over.
    const bool direct = opcode == 0x009A || opcode == 0x009B;
    const bool withRegion = opcode & 1;
    if (direct) {
        if (auto status = skip(4); !status) // base address
            return status;
    }
    if (!need(10))
        return opcodeError(QStringLiteral("bitmap header truncated"));
    const quint16 rowBytesField = data_.u16(pos_);
    // The top bit of the row-bytes word marks a pixel map. Without it the data is a 1-bit bitmap
    // drawn in the background and foreground colours.
    const bool pixMap = (rowBytesField & 0x8000) != 0;
    const qint64 rowBytes = rowBytesField & 0x3FFF;
    const QRectF bounds = readRect(pos_ + 2);
    pos_ += 10;
    int pixelSize = 1;
    int packType = 0;
    int componentCount = 1;
    QList<QRgb> palette{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    if (pixMap) {
        if (!need(36))
            return opcodeError(QStringLiteral("pixel map truncated"));
        packType = data_.u16(pos_ + 2);
        pixelSize = data_.u16(pos_ + 18);
        componentCount = data_.u16(pos_ + 20);
        // Pack type 0 falls back to the default for the depth: 4 for 32-bit pixels, 3 for 16-bit,
        // and 0 for the rest.
        if (packType == 0) // the default packing of each depth
            packType = pixelSize == 32 ? 4 : pixelSize == 16 ? 3 : 0;
        pos_ += 36;
        if (!direct) {
            if (!need(8))
                return opcodeError(QStringLiteral("colour table truncated"));
            const quint16 flags = data_.u16(pos_ + 4);
            const qint64 entries = qint64(data_.u16(pos_ + 6)) + 1;
            if (entries > 256 || !need(8 + 8 * entries))
                return opcodeError(QStringLiteral("colour table of %1 entries").arg(entries));
            palette = QList<QRgb>(256, qRgb(0, 0, 0));
            for (qint64 i = 0; i < entries; ++i) {
                const qint64 at = pos_ + 8 + 8 * i;
                // With the table's top flag bit set, entries come in order. Otherwise each entry
                // names its own index, and only the low byte is used so it stays inside the
                // 256-entry palette.
                const int index = (flags & 0x8000) ? int(i) : data_.u16(at) & 0xFF;
                palette[index] = readRgb(at + 2).rgb();
            }
            pos_ += 8 + 8 * entries;
        }
    } else {
        palette = {background_.rgb(), foreground_.rgb()};
    }
    if (!need(18))
        return opcodeError(QStringLiteral("bitmap rectangles truncated"));
    const QRectF source = readRect(pos_);
    const QRectF target = readRect(pos_ + 8);
    const int mode = data_.u16(pos_ + 16);
    pos_ += 18;
    if (withRegion) {
        if (auto box = readRegion(); !box)
            return box.error();
    }

    const qint64 width = qint64(bounds.width());
    const qint64 height = qint64(bounds.height());
    // Empty bounds are damaged data. A single bitmap over the image limit, or a running total over
    // the per-picture limit, fails with LimitExceeded before anything is allocated.
    if (width <= 0 || height <= 0)
        return opcodeError(QStringLiteral("bitmap of %1 x %2 pixels").arg(width).arg(height));
    if (width * height > limits::maxImagePixels)
        return opcodeError(QStringLiteral("bitmap of %1 x %2 pixels").arg(width).arg(height),
                           ErrorCause::LimitExceeded);
    decodedPixels_ += width * height;
    if (decodedPixels_ > maxDecodedPixelsPerPicture)
        return opcodeError(QStringLiteral("bitmaps together have more than %1 pixels")
                               .arg(maxDecodedPixelsPerPicture),
                           ErrorCause::LimitExceeded);
    if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8 && pixelSize != 16 &&
        pixelSize != 32)
        return opcodeError(QStringLiteral("%1 bits a pixel").arg(pixelSize));
    // Bytes one row of pixels takes once unpacked, and the bits each pixel takes there.
    qint64 unpackedRow = rowBytes;
    qint64 storedBits = pixelSize;
    int unit = 1;
    // Planar 32-bit pixels take width times components bytes a row, with 3 or 4 planes: 100 pixels
    // in 4 planes unpack to 400 bytes. Pack type 2 drops the pad byte, leaving 3 bytes a pixel.
    if (pixelSize == 32 && packType == 4) {
        if (componentCount != 3 && componentCount != 4)
            return opcodeError(QStringLiteral("%1 colour planes").arg(componentCount));
        unpackedRow = width * componentCount;
        storedBits = 8 * componentCount;
    } else if (pixelSize == 32 && packType == 2) {
        unpackedRow = width * 3;
        storedBits = 24;
    } else if (pixelSize == 16) {
        unit = 2;
    }
    // An unpacked row must hold width times storedBits bits: 100 pixels at 8 bits need at least
    // 100 bytes a row.
    if (rowBytes == 0 || unpackedRow * 8 < width * storedBits)
        return opcodeError(
            QStringLiteral("rows of %1 bytes hold no %2 pixels").arg(rowBytes).arg(width));
    // Rows are PackBits-compressed unless they are under 8 bytes, pack type 1 or 2 says they are
    // stored plain, or the opcode is BitsRect or BitsRgn.
    const bool packed = rowBytes >= 8 && packType != 1 && !(pixelSize == 32 && packType == 2) &&
                        opcode != 0x0090 && opcode != 0x0091;

    // Each row takes at least this much data (PackBits makes at most 128 bytes of 2), so
    // a few bytes cannot make a huge bitmap.
    if (!need(height * (packed ? std::max<qint64>(1, unpackedRow / 128) : unpackedRow)))
        return opcodeError(QStringLiteral("%1 rows of pixels run past the end").arg(height));
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return opcodeError(QStringLiteral("no memory for the bitmap"), ErrorCause::LimitExceeded);
    QByteArray row;
    for (qint64 y = 0; y < height; ++y) {
        if (packed) {
            const int countSize = rowBytes > 250 ? 2 : 1;
            if (!need(countSize))
                return opcodeError(QStringLiteral("row %1 truncated").arg(y));
            const qint64 length = countSize == 2 ? data_.u16(pos_) : data_.u8(pos_);
            pos_ += countSize;
            if (!need(length))
                return opcodeError(QStringLiteral("row %1 truncated").arg(y));
            if (!unpackBits(data_.sub(pos_, length), row, qsizetype(unpackedRow), unit))
                return opcodeError(QStringLiteral("row %1 is damaged").arg(y));
            pos_ += length;
        } else {
            if (!need(unpackedRow))
                return opcodeError(QStringLiteral("row %1 truncated").arg(y));
            row = data_.bytes(pos_, unpackedRow);
            pos_ += unpackedRow;
        }
        const auto* bits = reinterpret_cast<const uchar*>(row.constData());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            switch (pixelSize) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const qint64 bit = x * pixelSize;
                // Indexed pixels are packed from the top bit down: at 4 bits a pixel, pixel 3 is
                // the low nibble of byte 1.
                const int index =
                    (bits[bit / 8] >> (8 - pixelSize - bit % 8)) & ((1 << pixelSize) - 1);
                // Indices beyond the palette draw black.
                line[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
                break;
            }
            case 16: {
                // A 16-bit pixel holds 5 bits each of red, green and blue below an unused top bit,
                // stretched to 0-255: 31 becomes 255 and 16 becomes 131.
                const int v = bits[2 * x] << 8 | bits[2 * x + 1];
                line[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                               (v & 31) * 255 / 31);
                break;
            }
            case 32:
                if (packType == 4) {
                    // Planes one after the other: (alpha,) red, green, blue.
                    const qint64 first = componentCount >= 4 ? 1 : 0;
                    line[x] = qRgb(bits[(first + 0) * width + x], bits[(first + 1) * width + x],
                                   bits[(first + 2) * width + x]);
                } else if (packType == 2) {
                    line[x] = qRgb(bits[3 * x], bits[3 * x + 1], bits[3 * x + 2]);
                } else {
                    // Plain 32-bit pixels carry a leading byte before red, green and blue, and
                    // that byte is dropped.
                    line[x] = qRgb(bits[4 * x + 1], bits[4 * x + 2], bits[4 * x + 3]);
                }
                break;
            default:
                break;
            }
        }
    }
    // Transfer modes that leave the background showing through.
    const bool orMode = (mode & 0x3F) == 1 && pixelSize == 1;
    if (mode == 36 || orMode) {
        const QRgb key = orMode ? palette[0] : background_.rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    // An empty source or target draws nothing but still succeeds, and the pixel data has already
    // been read past.
    if (source.width() <= 0 || source.height() <= 0 || target.width() == 0 || target.height() == 0)
        return Nothing{};
    if (!budget_.spend(toImage().mapRect(target)))
        return Nothing{};
    applyClip();
    // The source rectangle is in the bitmap's own coordinates, so the bounds' top-left is
    // subtracted to index the decoded image.
    const QRectF from(source.left() - bounds.left(), source.top() - bounds.top(), source.width(),
                      source.height());
    painter_->save();
    // The painter draws in picture coordinates for this one call and is restored afterwards.
    // clipDirty_ then makes the next draw set the clip again.
    painter_->setTransform(toImage());
    painter_->drawImage(target, image, from);
    painter_->restore();
    clipDirty_ = true;
    return Nothing{};
}

Status PictPlayback::quickTime(qint64 length) {
    const qint64 end = pos_ + length;
    const BeBytes body = data_.sub(pos_, length);
    // pos_ moves past the whole opcode first, so returning early for an unsupported codec leaves
    // playback at the next opcode.
    pos_ = end;
    // version, a 3x3 matrix, matte size and rectangle, mode, source rectangle, accuracy,
    // mask size, then matte, mask and the image description with its data.
    if (!body.has(0, 68))
        return opcodeError(QStringLiteral("QuickTime header truncated"));
    // Matrix entries are 16.16 fixed point, so 0x00010000 is 1.0.
    auto fixed = [&](qint64 at) { return body.i32(at) / 65536.0; };
    // Only the first two columns of each row of the 3x3 matrix become the affine transform; the
    // third column is not read.
    const QTransform matrix(fixed(2), fixed(6), fixed(14), fixed(18), fixed(26), fixed(30));
    const qint64 matteSize = body.u32(38);
    const QRectF source(QPointF(body.i16(54), body.i16(52)), QPointF(body.i16(58), body.i16(56)));
    const qint64 maskSize = body.u32(64);
    qint64 at = 68;
    // A matte's description and data are passed over by their sizes, then the mask, leaving the
    // image description at `at`.
    if (matteSize > 0) {
        // A matte image description and its data.
        const qint64 descriptionSize = body.u32(at);
        at += descriptionSize + matteSize;
    }
    at += maskSize;
    if (!body.has(at, 86))
        return opcodeError(QStringLiteral("QuickTime image description missing"));
    const qint64 descriptionSize = body.u32(at);
    const QByteArray codec = body.bytes(at + 4, 4);
    const qint64 dataSize = body.u32(at + 44);
    const qint64 dataAt = at + descriptionSize;
    // The description must be at least its 86-byte fixed part, and the compressed data must lie
    // inside the opcode.
    if (descriptionSize < 86 || !body.has(dataAt, dataSize))
        return opcodeError(QStringLiteral("QuickTime data runs past the opcode"));
    if (codec != "jpeg")
        return Nothing{}; // other codecs are not drawn
    QByteArray compressed = body.bytes(dataAt, dataSize);
    QBuffer buffer(&compressed);
    QImageReader reader(&buffer, "jpeg");
    // The size is read from the JPEG header before decoding, so an oversized image is refused
    // without decoding it.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > limits::maxImagePixels)
        return opcodeError(QStringLiteral("QuickTime JPEG unreadable or too large"),
                           ErrorCause::PictureUndecodable);
    decodedPixels_ += qint64(size.width()) * size.height();
    if (decodedPixels_ > maxDecodedPixelsPerPicture)
        return opcodeError(QStringLiteral("bitmaps together have more than %1 pixels")
                               .arg(maxDecodedPixelsPerPicture),
                           ErrorCause::LimitExceeded);
    const QImage picture = reader.read();
    if (picture.isNull())
        return opcodeError(QStringLiteral("QuickTime JPEG unreadable"),
                           ErrorCause::PictureUndecodable);
    // A singular matrix is replaced by the identity, so the JPEG is then drawn straight in picture
    // coordinates.
    const QTransform pictureToImage = (matrix.isInvertible() ? matrix : QTransform()) * toImage();
    // Without a usable source rectangle the whole JPEG is shown at its own pixel size.
    const QRectF shown =
        source.width() > 0 && source.height() > 0 ? source : QRectF(picture.rect());
    if (!budget_.spend(pictureToImage.mapRect(shown)))
        return Nothing{};
    applyClip();
    painter_->save();
    painter_->setTransform(pictureToImage);
    painter_->drawImage(shown, picture, QRectF(picture.rect()));
    painter_->restore();
    clipDirty_ = true;
    return Nothing{};
}

Status PictPlayback::playOpcode(quint16 op) {
    // The low three bits pick the verb, and bit 3 means the last rectangle of that kind is reused
    // instead of reading 8 bytes. Verbs 5 to 7 read their data but draw nothing.
    auto rectShape = [&](QRectF& last, auto&& makePath) -> Status {
        const bool same = (op & 0x08) != 0;
        if (!same) {
            if (!need(8))
                return opcodeError(QStringLiteral("rectangle truncated"));
            last = readRect(pos_).normalized();
            pos_ += 8;
        }
        const int verb = op & 0x07;
        if (verb <= 4) {
            QPainterPath path;
            makePath(path, last);
            shape(Verb(verb), path);
        }
        return Nothing{};
    };

    switch (op) {
    case 0x0000: // NOP
    case 0x001C: // HiliteMode
    case 0x001E: // DefHilite
        return Nothing{};
    case 0x0001: { // Clip
        auto box = readRegion();
        if (!box)
            return box.error();
        clip_ = *box;
        clipDirty_ = true;
        return Nothing{};
    }
    case 0x0002:   // BkPat
    case 0x0009:   // PnPat
    case 0x000A: { // FillPat
        if (!need(8))
            return opcodeError(QStringLiteral("pattern truncated"));
        PictPattern pattern;
        for (int i = 0; i < 8; ++i)
            pattern.bits[i] = data_.u8(pos_ + i);
        pos_ += 8;
        (op == 0x0002 ? backPattern_ : op == 0x0009 ? penPattern_ : fillPattern_) = pattern;
        return Nothing{};
    }
    case 0x0003: // TxFont
        if (!need(2))
            return opcodeError(QStringLiteral("truncated"));
        textFont_ = data_.u16(pos_);
        textFontName_.clear();
        return skip(2);
    case 0x0004: // TxFace
        textFace_ = data_.u8(pos_);
        return skip(1);
    case 0x0005: // TxMode
    case 0x0008: // PnMode
        if (op == 0x0008)
            penMode_ = data_.u16(pos_);
        return skip(2);
    case 0x0006: // SpExtra
        return skip(4);
    case 0x0007: // PnSize
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        // PnSize and OvSize store the vertical size first.
        penSize_ = QSizeF(data_.i16(pos_ + 2), data_.i16(pos_));
        return skip(4);
    case 0x000B: // OvSize
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        ovalSize_ = QSizeF(data_.i16(pos_ + 2), data_.i16(pos_));
        return skip(4);
    case 0x000C: // Origin
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        // Origin offsets accumulate: two opcodes each moving 10 units shift the picture by 20.
        origin_ += QPointF(data_.i16(pos_), data_.i16(pos_ + 2));
        return skip(4);
    case 0x000D: // TxSize
        textSize_ = data_.i16(pos_);
        return skip(2);
    case 0x000E: // FgColor, old-style colour numbers
    case 0x000F: {
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        QColor color = Qt::black;
        // Seven old-style colour numbers map to named colours, and any other number gives black.
        switch (data_.u32(pos_)) {
        case 30:
            color = Qt::white;
            break;
        case 205:
            color = Qt::red;
            break;
        case 341:
            color = Qt::green;
            break;
        case 409:
            color = Qt::blue;
            break;
        case 273:
            color = Qt::cyan;
            break;
        case 137:
            color = Qt::magenta;
            break;
        case 69:
            color = Qt::yellow;
            break;
        default:
            break;
        }
        (op == 0x000E ? foreground_ : background_) = color;
        return skip(4);
    }
    case 0x0010: // TxRatio
        return skip(8);
    case 0x0011: // VersionOp
        // VersionOp's operand is one byte wide in version 1 and two in version 2.
        return skip(version2 ? 2 : 1);
    case 0x0012:   // BkPixPat
    case 0x0013:   // PnPixPat
    case 0x0014: { // FillPixPat
        auto pattern = readPixPattern();
        if (!pattern)
            return pattern.error();
        (op == 0x0012 ? backPattern_ : op == 0x0013 ? penPattern_ : fillPattern_) = *pattern;
        return Nothing{};
    }
    case 0x0015: // PnLocHFrac
    case 0x0016: // ChExtra
        return skip(2);
    case 0x001A: // RGBFgCol
    case 0x001B: // RGBBkCol
        if (!need(6))
            return opcodeError(QStringLiteral("colour truncated"));
        (op == 0x001A ? foreground_ : background_) = readRgb(pos_);
        return skip(6);
    case 0x001D: // HiliteColor
    case 0x001F: // OpColor
        return skip(6);
    case 0x0020: // Line
        if (!need(8))
            return opcodeError(QStringLiteral("line truncated"));
        line(readPoint(pos_), readPoint(pos_ + 4));
        return skip(8);
    case 0x0021: // LineFrom
        if (!need(4))
            return opcodeError(QStringLiteral("line truncated"));
        line(penLoc_, readPoint(pos_));
        return skip(4);
    case 0x0022: // ShortLine
        if (!need(6))
            return opcodeError(QStringLiteral("line truncated"));
        {
            const QPointF from = readPoint(pos_);
            // The offsets are read as signed bytes, so 0xFF moves one unit back.
            line(from, from + QPointF(qint8(data_.u8(pos_ + 4)), qint8(data_.u8(pos_ + 5))));
        }
        return skip(6);
    case 0x0023: // ShortLineFrom
        if (!need(2))
            return opcodeError(QStringLiteral("line truncated"));
        line(penLoc_, penLoc_ + QPointF(qint8(data_.u8(pos_)), qint8(data_.u8(pos_ + 1))));
        return skip(2);
    case 0x0028: { // LongText
        if (!need(5))
            return opcodeError(QStringLiteral("text truncated"));
        // LongText gives an absolute position, while DHText, DVText and DHDVText move from the
        // last text position by unsigned byte offsets.
        const QPointF at = readPoint(pos_);
        const qint64 count = data_.u8(pos_ + 4);
        if (auto status = text(at, pos_ + 5, count); !status)
            return status;
        // text() has already checked that the string lies within the data, so this skip covers the
        // position, count and string together.
        return skip(5 + count);
    }
    case 0x0029:   // DHText
    case 0x002A: { // DVText
        if (!need(2))
            return opcodeError(QStringLiteral("text truncated"));
        const double delta = data_.u8(pos_);
        const qint64 count = data_.u8(pos_ + 1);
        const QPointF at = textLoc_ + (op == 0x0029 ? QPointF(delta, 0) : QPointF(0, delta));
        if (auto status = text(at, pos_ + 2, count); !status)
            return status;
        return skip(2 + count);
    }
    case 0x002B: { // DHDVText
        if (!need(3))
            return opcodeError(QStringLiteral("text truncated"));
        const QPointF at = textLoc_ + QPointF(data_.u8(pos_), data_.u8(pos_ + 1));
        const qint64 count = data_.u8(pos_ + 2);
        if (auto status = text(at, pos_ + 3, count); !status)
            return status;
        return skip(3 + count);
    }
    case 0x002C: { // fontName
        if (!need(2))
            return opcodeError(QStringLiteral("font name truncated"));
        const qint64 length = data_.u16(pos_);
        if (!need(2 + length))
            return opcodeError(QStringLiteral("font name truncated"));
        // The data holds a font number and a length-prefixed name, and the name is clamped to the
        // opcode's own length.
        if (length >= 3) {
            textFont_ = data_.u16(pos_ + 2);
            const qint64 nameLength = std::min<qint64>(data_.u8(pos_ + 4), length - 3);
            textFontName_ = decodeMacRoman(data_.bytes(pos_ + 5, nameLength));
        }
        return skip(2 + length);
    }
    case 0x002D: // lineJustify
    case 0x002E: // glyphState
    case 0x002F:
    case 0x0024:
    case 0x0025:
    case 0x0026:
    case 0x0027:
        if (!need(2))
            return opcodeError(QStringLiteral("truncated"));
        // Each of these opcodes has a 16-bit data length after it, and the skip covers that word
        // and the data.
        return skip(2 + data_.u16(pos_));
    case 0x00A0: // ShortComment
        return skip(2);
    case 0x00A1: // LongComment
        if (!need(4))
            return opcodeError(QStringLiteral("comment truncated"));
        // A long comment has a 2-byte kind, then a 2-byte length of its data.
        return skip(4 + data_.u16(pos_ + 2));
    case 0x0090:
    case 0x0091:
    case 0x0098:
    case 0x0099:
    case 0x009A:
    case 0x009B:
        return bitmapOpcode(op);
    case 0x8200:
    case 0x8201: {
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        const qint64 length = data_.u32(pos_);
        pos_ += 4;
        if (!need(length))
            return opcodeError(QStringLiteral("%1 bytes of data run past the end").arg(length));
        // 0x8201, and any QuickTime data once depth_ has reached maxPictureNesting, is skipped
        // unread; only 0x8200 decodes its JPEG.
        if (op == 0x8201 || depth_ >= maxPictureNesting)
            return skip(length);
        return quickTime(length);
    }
    default:
        break;
    }

    // Rectangles, rounded rectangles and ovals share rectShape. Rounded corners use half the oval
    // size as radii, so OvSize 16 x 8 gives radii 8 and 4.
    if (op >= 0x0030 && op <= 0x003F)
        return rectShape(lastRect_, [](QPainterPath& path, QRectF r) { path.addRect(r); });
    if (op >= 0x0040 && op <= 0x004F)
        return rectShape(lastRRect_, [&](QPainterPath& path, QRectF r) {
            path.addRoundedRect(r, std::abs(ovalSize_.width()) / 2,
                                std::abs(ovalSize_.height()) / 2);
        });
    if (op >= 0x0050 && op <= 0x005F)
        return rectShape(lastOval_, [](QPainterPath& path, QRectF r) { path.addEllipse(r); });
    if (op >= 0x0060 && op <= 0x006F) { // arcs: rectangle (unless "same"), start and arc angle
        const bool same = (op & 0x08) != 0;
        if (!need(same ? 4 : 12))
            return opcodeError(QStringLiteral("arc truncated"));
        if (!same) {
            lastArc_ = readRect(pos_).normalized();
            pos_ += 8;
        }
        const double start = data_.i16(pos_);
        const double sweep = data_.i16(pos_ + 2);
        pos_ += 4;
        const int verb = op & 0x07;
        if (verb > 4)
            return Nothing{};
        // QuickDraw measures clockwise from twelve o'clock.
        QPainterPath path;
        if (verb == int(Verb::Frame)) {
            // QuickDraw angles run clockwise from twelve o'clock and Qt's run counter-clockwise
            // from three. So start becomes 90 - start and the sweep is negated: start 0 with sweep
            // 90 runs from the top to the right.
            path.arcMoveTo(lastArc_, 90 - start);
            path.arcTo(lastArc_, 90 - start, -sweep);
            const QTransform t = toImage();
            applyClip();
            QPen pen(patternBrush(penPattern_),
                     std::max(1.0, (penSize_.width() + penSize_.height()) / 2 * std::abs(t.m11())));
            strokeImagePath(t.map(path), pen);
        } else {
            // Filled arcs are wedges from the centre, closed back to it.
            path.moveTo(lastArc_.center());
            path.arcTo(lastArc_, 90 - start, -sweep);
            path.closeSubpath();
            shape(Verb(verb), path);
        }
        return Nothing{};
    }
    if (op >= 0x0070 && op <= 0x007F) { // polygons
        if (op >= 0x0078)
            return Nothing{}; // "same polygon" opcodes are not used by QuickDraw
        if (!need(10))
            return opcodeError(QStringLiteral("polygon truncated"));
        const qint64 size = data_.u16(pos_);
        if (size < 10 || !need(size))
            return opcodeError(QStringLiteral("polygon of %1 bytes").arg(size));
        QPolygonF points;
        // The points follow a 10-byte header of size and bounding box, 4 bytes each, and a
        // trailing partial point is ignored.
        for (qint64 at = 10; at + 4 <= size; at += 4)
            points.append(readPoint(pos_ + at));
        pos_ += size;
        const int verb = op & 0x07;
        if (verb > 4 || points.size() < 2)
            return Nothing{};
        QPainterPath path;
        path.addPolygon(points);
        if (verb == int(Verb::Frame)) {
            const QTransform t = toImage();
            applyClip();
            const QPointF half(penSize_.width() / 2, penSize_.height() / 2);
            QPen pen(patternBrush(penPattern_),
                     std::max(1.0, (penSize_.width() + penSize_.height()) / 2 * std::abs(t.m11())));
            // Polygon frames are shifted by half the pen, as lines are, and drawn without
            // shrinking; an empty pen draws nothing.
            if (penSize_.width() > 0 && penSize_.height() > 0)
                strokeImagePath(t.map(path.translated(half)), pen);
        } else {
            path.closeSubpath();
            shape(Verb(verb), path);
        }
        return Nothing{};
    }
    if (op >= 0x0080 && op <= 0x008F) { // regions, drawn as their bounding boxes
        if (op >= 0x0088)
            return Nothing{};
        auto box = readRegion();
        if (!box)
            return box.error();
        const int verb = op & 0x07;
        if (verb <= 4) {
            QPainterPath path;
            path.addRect(*box);
            shape(Verb(verb), path);
        }
        return Nothing{};
    }
    // These opcodes carry no data and are ignored.
    if (op == 0x0017 || op == 0x0018 || op == 0x0019 || (op >= 0x00B0 && op <= 0x00CF) ||
        (op >= 0x8000 && op <= 0x80FF))
        return Nothing{};
    // Reserved opcodes whose first word gives their data length: the skip covers that word and the
    // data.
    if ((op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F) ||
        (op >= 0x00A2 && op <= 0x00AF)) {
        if (!need(2))
            return opcodeError(QStringLiteral("truncated"));
        return skip(2 + data_.u16(pos_));
    }
    // Reserved opcodes whose first double word gives their data length.
    if ((op >= 0x00D0 && op <= 0x00FE) || op >= 0x8100) {
        if (!need(4))
            return opcodeError(QStringLiteral("truncated"));
        return skip(4 + qint64(data_.u32(pos_)));
    }
    // Opcodes from 0x0100 to 0x7FFF carry twice their high byte in data bytes, so 0x0300 skips 6.
    if (op >= 0x0100 && op <= 0x7FFF)
        return skip(2 * qint64(op >> 8));
    return opcodeError(QStringLiteral("unknown opcode"));
}

} // namespace

Status renderPict(const QByteArray& bytes, QImage& image, int depth) {
    // Each call uses a fresh playback whose paint budget is sized to this image.
    PictPlayback playback(bytes, image, depth);
    return playback.play();
}

} // namespace deck::metafile
