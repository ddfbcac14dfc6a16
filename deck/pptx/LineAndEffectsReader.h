#pragma once

#include "ThemeStyles.h"
#include "deck/Model.h"

#include <pugixml.hpp>

namespace deck::pptx {

// Reads a shape's line (a:ln) and effects (a:effectLst) from its properties (p:spPr) into
// `shape`. Where the properties leave them open, the theme's line and effect styles that the
// shape's p:style refers to (a:lnRef, a:effectRef) stand in, "phClr" in them taking the
// reference's colour. `theme` may be null: then only what the properties say is read. Colours
// are resolved against `colours`, the theme's colours as the slide's colour map names them.
void readLineAndEffects(pugi::xml_node shapeProperties, pugi::xml_node style,
                        const ThemeStyles* theme, const ColourScheme& colours, Shape& shape);

} // namespace deck::pptx
