#pragma once

#include "../Result.h"
#include "ByteReader.h"
#include "PaintBudget.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace deck::metafile {

// What the EMF+ records of a file are, found by looking at them before drawing.
struct EmfPlusSummary {
    bool present = false; // the file has an EMF+ header
    bool dual = false;    // its EMF records draw the same picture on their own
    // A record this player cannot draw well, so that a dual file is better drawn from its EMF
    // records; empty when every record can be drawn.
    QString firstUnsupported;
};

// Looks at the EMF+ records of one EMR_COMMENT's data (from the "EMF+" signature on) and adds
// what it finds to `summary`.
void summarizeEmfPlus(LeBytes comment, EmfPlusSummary& summary);

// Plays EMF+ records (GDI+ drawing) onto a painter. World and page transform are kept here;
// `deviceToImage` maps the reference device onto the image as for the EMF records.
class EmfPlusPlayer {
public:
    // The player spends from `budget` for all it draws, shared with the file's EMF records.
    EmfPlusPlayer(QPainter& painter, const QTransform& deviceToImage, QRectF imageRect, int depth,
                  qint64& decodedPixels, PaintBudget& budget);

    // Plays the records of one EMR_COMMENT's data (from the "EMF+" signature on).
    Status play(LeBytes comment);
    // After an EmfPlusGetDC record, EMF records draw until the next EMF+ record.
    bool emfRecordsDraw() const { return getDc_; }
    // Someone else changed the painter's clipping; set it again before drawing.
    void invalidateClip() { clipDirty_ = true; }

    struct Pen {
        double width = 1; // world units; 0 is one pixel
        QBrush brush{Qt::black};
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        double miterLimit = 10;
        QList<qreal> dashes;
        QTransform transform;
        // Arrowheads drawn at the ends of open figures, as (width, length) in pen widths;
        // empty for none.
        QSizeF startArrow;
        QSizeF endArrow;
    };
    struct Brush {
        QBrush brush;
        QTransform worldToBrush; // gradients and textures are laid out in world units
        bool layoutInWorld = false;
        std::optional<QColor> background; // hatch brushes fill their background first
    };
    struct Font {
        double emSize = 12;
        int unit = 3;
        int style = 0;
        QString family;
    };
    struct StringFormat {
        int alignment = 0;
        int lineAlignment = 0;
        bool noWrap = false;
    };
    struct Region {
        QPainterPath area; // world units
        bool infinite = false;
    };
    using Object =
        std::variant<std::monostate, Pen, Brush, QPainterPath, Region, QImage, Font, StringFormat>;

private:
    struct State {
        QTransform world;
        std::optional<QPainterPath> clip; // image coordinates
        int pageUnit = 2;
        double pageScale = 1;
    };

    Status playRecord(quint16 type, quint16 flags, LeBytes data);
    Status storeObject(quint16 flags, LeBytes data);
    Result<Object> parseObject(int type, LeBytes data);
    Result<Brush> parseBrush(LeBytes data);
    Result<Pen> parsePen(LeBytes data);
    Result<QPainterPath> parsePath(LeBytes data);
    Result<Region> parseRegion(LeBytes data);
    Result<QImage> parseImage(LeBytes data);
    Error recordError(const QString& what, ErrorCause cause = ErrorCause::Damaged) const;

    QTransform worldToImage() const;
    QTransform pageToDevice() const;
    std::optional<Brush> brushFor(quint16 flags, quint32 brushId) const;
    const Pen* penFor(quint32 id) const;
    QPen imagePen(const Pen& pen) const;
    QBrush imageBrush(const Brush& brush) const;
    void fill(const QPainterPath& world, const Brush& brush);
    void stroke(const QPainterPath& world, const Pen& pen);
    // An arrowhead of `size` (pen widths) at the start or the end of an open figure.
    void drawArrowhead(const QPainterPath& world, bool atStart, QSizeF size, const Pen& pen);
    void applyClip();
    void combineClip(const QPainterPath& image, int mode);
    Result<QList<QRectF>> rects(LeBytes data, qint64 at, quint32 count, bool compressed);
    Result<QPolygonF> points(LeBytes data, qint64 at, quint32 count, quint16 flags);
    Status drawString(quint16 flags, LeBytes data);
    Status drawDriverString(quint16 flags, LeBytes data);
    Status drawImage(quint16 type, quint16 flags, LeBytes data);

    QPainter& painter_;
    QTransform deviceToImage_;
    QRectF imageRect_;
    int depth_;
    qint64& decodedPixels_;
    PaintBudget& budget_;
    double dpiX_ = 96;
    double dpiY_ = 96;
    State state_;
    std::vector<std::pair<quint32, State>> saved_;
    std::array<Object, 64> objects_;
    // An object spread over several records: its id, the size it will have, the bytes so far.
    std::optional<std::tuple<int, quint32, QByteArray>> pending_;
    bool getDc_ = false;
    bool clipDirty_ = true;
    qint64 clipWork_ = 0;
    quint16 currentType_ = 0;
};

} // namespace deck::metafile
