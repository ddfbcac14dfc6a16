#pragma once

#include "../Result.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace deck::metafile {

// Pen, brush and font as a metafile creates them, in the metafile's logical units.
struct GdiPen {
    quint32 style = 0; // PS_* style, end cap, join and type bits
    double width = 0;  // logical units; 0 is one device pixel
    QColor color = Qt::black;
    QList<double> dashes; // PS_USERSTYLE lengths, in pen widths

    bool isNull() const { return (style & 0x0F) == 5; }
};

struct GdiBrush {
    enum class Kind { Solid, Null, Hatched, Pattern };
    Kind kind = Kind::Solid;
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern; // Pattern brushes; a monochrome pattern uses the text and background colours
    bool monochrome = false;

    bool isNull() const { return kind == Kind::Null; }
};

struct GdiFont {
    double height = 0; // < 0: character height, > 0: cell height, 0: default
    double width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int pitchAndFamily = 0;
    QString faceName;
};

// A region in the coordinates it was given in (device units for EMF, logical for WMF).
struct GdiRegion {
    QPainterPath area;
};

// The area covered by rectangles, in any order. Coordinates are clamped to a range where
// QRegion's arithmetic cannot overflow.
QPainterPath areaOfRectangles(const QList<QRect>& rects);

// Palettes, colour spaces and other objects a player does not use but which take a slot.
struct GdiPlaceholder {};

using GdiObject = std::variant<GdiPlaceholder, GdiPen, GdiBrush, GdiFont, GdiRegion>;

// The object table of a playing metafile. EMF records name the slot; WMF records take the
// lowest free one. The table never grows past `capacity`.
class GdiObjectTable {
public:
    explicit GdiObjectTable(qsizetype capacity) : capacity_(capacity) {}

    // Stores an object at a given slot (EMF); false when the slot is past the capacity.
    bool put(quint32 index, GdiObject object);
    // Stores an object at the lowest free slot (WMF); false when the table is full.
    bool add(GdiObject object);
    const GdiObject* get(quint32 index) const;
    void remove(quint32 index);

private:
    qsizetype capacity_;
    std::vector<std::optional<GdiObject>> slots_;
    std::set<quint32> freeSlots_; // empty slots below slots_.size()
};

} // namespace deck::metafile
