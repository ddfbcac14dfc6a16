#pragma once

#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <pugixml.hpp>

namespace deck::pptx {

// What the colours of lines and effects are resolved against.
struct ColourContext {
    // The theme's colours by their names in a:clrScheme ("dk1", "accent2", ...).
    std::map<QString, QColor> themeColours;
    // The master's colour map: the names a slide uses ("bg1", "tx2", ...) to theme names.
    std::map<QString, QString> colourMap;
    // The colour that "phClr" stands for inside a theme style (the style reference's colour).
    std::optional<QColor> placeholderColour;
};

// The colour of the first colour element (a:srgbClr, a:schemeClr, a:prstClr, a:sysClr,
// a:scrgbClr, a:hslClr) under `colourParent`, with its modifiers applied in order (alpha,
// alphaMod, alphaOff, lumMod, lumOff, satMod, satOff, hueMod, hueOff, tint, shade, comp, inv,
// gray). Invalid when there is no colour element or it names an unknown colour.
QColor resolveColour(pugi::xml_node colourParent, const ColourContext& context);

} // namespace deck::pptx
