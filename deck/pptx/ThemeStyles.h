#pragma once

#include "ColourResolver.h"
#include "deck/package/Xml.h"

#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace deck::pptx {

// What a master's theme gives its shapes: its colours (before any colour map names them) and
// the line and effect styles that a shape's p:style refers to by number.
struct ThemeStyles {
    std::shared_ptr<const package::XmlDocument> theme; // keeps the style elements alive
    ColourScheme colours;
    std::vector<pugi::xml_node> lineStyles;   // a:fmtScheme/a:lnStyleLst/a:ln
    std::vector<pugi::xml_node> effectStyles; // a:fmtScheme/a:effectStyleLst/a:effectStyle
};

// Reads a theme part (a:theme).
std::shared_ptr<const ThemeStyles> readThemeStyles(std::unique_ptr<package::XmlDocument> theme);

} // namespace deck::pptx
