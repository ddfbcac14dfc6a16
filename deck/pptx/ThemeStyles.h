#pragma once

#include "EffectColour.h"
#include "deck/package/Xml.h"

#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace deck::pptx {

// What a master's theme gives its shapes' lines and effects: its colours through the master's
// colour map, and the line and effect styles that a shape's p:style refers to by number.
struct ThemeStyles {
    std::shared_ptr<const package::XmlDocument> theme; // keeps the style elements alive
    ColourContext colours;
    std::vector<pugi::xml_node> lineStyles;   // a:fmtScheme/a:lnStyleLst/a:ln
    std::vector<pugi::xml_node> effectStyles; // a:fmtScheme/a:effectStyleLst/a:effectStyle
};

// Reads the theme part (a:theme) with the master's p:clrMap.
std::shared_ptr<const ThemeStyles> readThemeStyles(std::unique_ptr<package::XmlDocument> theme,
                                                   pugi::xml_node colourMap);

} // namespace deck::pptx
