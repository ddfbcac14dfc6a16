#pragma once

#include "deck/Model.h"

#include <QRectF>
#include <optional>
#include <pugixml.hpp>

// DrawingML transforms and measures: EMU, 60000ths of a degree, thousandths of a percent.
namespace deck::pptx {

inline constexpr double emuPerPixel = 9525.0; // 914400 EMU to the inch at 96 pixels

struct Transform {
    bool hasBounds = false; // a:off and a:ext both present and valid
    QRectF bounds;          // pixels
    double rotationDegrees = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool hasChildSpace = false; // groups: a:chOff and a:chExt
    QRectF childSpace;
};

// Reads an a:xfrm (or p:xfrm, p14:xfrm: same content). Null node gives an empty transform.
Transform readTransform(pugi::xml_node xfrm);

// A whole number attribute; nullopt when missing or not a number.
std::optional<qint64> integerAttribute(pugi::xml_node node, const char* name);

// A percentage attribute as a fraction: "25000" (thousandths of a percent) or "25%" -> 0.25.
// Missing or malformed attributes are 0.
double fractionAttribute(pugi::xml_node node, const char* name);

// a:srcRect / a:fillRect: l, t, r, b as fractions.
Crop readRelativeRect(pugi::xml_node rect);

bool booleanAttribute(pugi::xml_node node, const char* name);

} // namespace deck::pptx
