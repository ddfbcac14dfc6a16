#pragma once

#include <QString>
#include <optional>

namespace deck::ppt {

// Drawing shape types (the instance of an OfficeArtFSP) that naming tells apart.
namespace spt {
inline constexpr quint16 notPrimitive = 0;
inline constexpr quint16 rectangle = 1;
inline constexpr quint16 ellipse = 3;
inline constexpr quint16 line = 20;
inline constexpr quint16 pictureFrame = 75;
inline constexpr quint16 firstWordArt = 136; // msosptTextPlainText
inline constexpr quint16 lastWordArt = 175;  // msosptTextCanDown
inline constexpr quint16 hostControl = 201;
inline constexpr quint16 textBox = 202;
} // namespace spt

// What naming needs to know about a shape.
struct ShapeFacts {
    quint16 shapeType = 0;
    quint32 shapeId = 0;
    bool isGroup = false;
    bool isOleObject = false;
    std::optional<quint8> placeholder; // placement id of a PlaceholderAtom (0 = none)
};

// The kind of a shape as the presentation program names it ("Picture", "Title", "Group"...).
QString shapeKindName(const ShapeFacts& facts);

// The number the program puts after the kind in a made-up name: the shape id within its
// drawing's block of 1024 ids (a remainder of 0 counts as 1024).
quint32 shapeNameNumber(quint32 shapeId);

// The name the program gives a shape that stores none: kind and number ("Picture 6").
QString generatedShapeName(const ShapeFacts& facts);

} // namespace deck::ppt
