#pragma once

#include "ColourResolver.h"
#include "deck/Model.h"

#include <optional>
#include <pugixml.hpp>

// The parts of a shape's p:spPr that lie around its picture: the fill shown through the
// picture's transparent pixels and the geometry that clips both.
namespace deck::pptx {

// a:solidFill, a:gradFill or a:pattFill among the children of `properties`; Kind::None for
// a:noFill, a picture fill or no fill at all.
ShapeFill readShapeFill(pugi::xml_node properties, const ColourScheme& scheme);

// a:prstGeom or a:custGeom among the children of `properties`; empty when there is neither.
ShapeGeometry readGeometry(pugi::xml_node properties);

// The a:tile of a picture fill; nullopt when the picture is stretched.
std::optional<TileFill> readTile(pugi::xml_node blipFill);

} // namespace deck::pptx
