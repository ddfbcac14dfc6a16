#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace deck::ppt {

// Property ids of the drawing property tables that the reader uses.
namespace pid {
inline constexpr quint16 rotation = 0x0004;
inline constexpr quint16 cropFromTop = 0x0100;
inline constexpr quint16 cropFromBottom = 0x0101;
inline constexpr quint16 cropFromLeft = 0x0102;
inline constexpr quint16 cropFromRight = 0x0103;
inline constexpr quint16 pib = 0x0104;
inline constexpr quint16 pibName = 0x0105;
inline constexpr quint16 pibFlags = 0x0106;
inline constexpr quint16 pictureTransparent = 0x0107;
inline constexpr quint16 pictureContrast = 0x0108;
inline constexpr quint16 pictureBrightness = 0x0109;
inline constexpr quint16 blipBooleans = 0x013F;
inline constexpr quint16 fillType = 0x0180;
inline constexpr quint16 fillColor = 0x0181;
inline constexpr quint16 fillBlip = 0x0186;
inline constexpr quint16 fillBlipName = 0x0187;
inline constexpr quint16 fillBlipFlags = 0x0188;
inline constexpr quint16 fillBooleans = 0x01BF;
inline constexpr quint16 lineColor = 0x01C0;
inline constexpr quint16 lineOpacity = 0x01C1;
inline constexpr quint16 lineWidth = 0x01CB;
inline constexpr quint16 lineStyle = 0x01CD;
inline constexpr quint16 lineDashing = 0x01CE;
inline constexpr quint16 lineJoinStyle = 0x01D6;
inline constexpr quint16 lineEndCapStyle = 0x01D7;
inline constexpr quint16 lineStyleBooleans = 0x01FF;
inline constexpr quint16 shadowColor = 0x0201;
inline constexpr quint16 shadowOpacity = 0x0204;
inline constexpr quint16 shadowOffsetX = 0x0205;
inline constexpr quint16 shadowOffsetY = 0x0206;
inline constexpr quint16 shadowStyleBooleans = 0x023F;
inline constexpr quint16 shapeName = 0x0380; // wzName
inline constexpr quint16 groupBooleans = 0x03BF;
} // namespace pid

// The merged property table of one shape: simple values and the bytes of complex ones.
class ShapeProperties {
public:
    // Adds the entries of an OfficeArtFOPT, OfficeArtSecondaryFOPT or OfficeArtTertiaryFOPT
    // record. Entries already present (from an earlier table) are kept.
    Status add(const RecordReader& records, const Record& table);

    std::optional<quint32> value(quint16 id) const;
    std::optional<qint32> signedValue(quint16 id) const;
    // A 16.16 fixed-point value as a double.
    std::optional<double> fixed(quint16 id) const;
    // The bytes of a complex property, when it has them.
    std::optional<QByteArray> complex(quint16 id) const;
    // A complex property holding a NUL-terminated UTF-16 string.
    std::optional<QString> text(quint16 id) const;
    // A bit of a boolean property set, honoured only when its "use" bit (16 above it) is set.
    std::optional<bool> flag(quint16 id, int bit) const;

private:
    struct Value {
        quint16 id;
        quint32 value;
    };
    struct Complex {
        quint16 id;
        QByteArray bytes;
    };
    // Sorted by id, one entry an id: a shape has a few dozen properties at most, which a sorted
    // list holds and finds with fewer allocations and steps than a tree.
    std::vector<Value> values_;
    std::vector<Complex> complex_;
};

} // namespace deck::ppt
