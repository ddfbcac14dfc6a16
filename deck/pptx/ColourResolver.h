#pragma once

#include "WorkingColour.h"
#include "deck/Colour.h"

#include <QString>
#include <map>
#include <optional>
#include <pugixml.hpp>

// DrawingML colours: the theme's scheme, the colour map that names its entries for a slide, and
// the colour elements with their modifiers.
namespace deck::pptx {

class ColourScheme {
public:
    // The twelve colours of a theme part's a:clrScheme (dk1, lt1, ..., folHlink).
    static ColourScheme fromTheme(pugi::xml_node themeRoot);

    // The mapping of a p:clrMap or a:overrideClrMapping (bg1="lt1" ...); empty for a null node.
    using ColourMap = std::map<QString, QString>;
    static ColourMap readMap(pugi::xml_node colourMap);

    // Takes the names the map gives; names it leaves out keep their entries.
    void mapWith(const ColourMap& colourMap);

    // The colour of a scheme name as a shape refers to it ("bg1", "accent2", "dk1"); nullopt
    // when the theme does not give it.
    std::optional<WorkingColour> named(const QString& name) const;

private:
    std::map<QString, WorkingColour> theme_;
    ColourMap map_{{QStringLiteral("bg1"), QStringLiteral("lt1")},
                   {QStringLiteral("tx1"), QStringLiteral("dk1")},
                   {QStringLiteral("bg2"), QStringLiteral("lt2")},
                   {QStringLiteral("tx2"), QStringLiteral("dk2")}};
};

// The colour of a colour element (a:srgbClr, a:schemeClr, a:prstClr, a:sysClr, a:scrgbClr,
// a:hslClr) after its modifiers. `placeholder` stands for a:schemeClr val="phClr".
std::optional<Colour> resolveColour(pugi::xml_node colour, const ColourScheme& scheme,
                                    std::optional<WorkingColour> placeholder = std::nullopt);

// A DrawingML number attribute: plain, or a percentage written "25%" (given back in thousandths
// of a percent, as the plain form writes it). `fallback` when missing or not a number.
double drawingNumber(pugi::xml_node node, const char* name, double fallback = 0);

// Whether the element is one of the colour elements above.
bool isColourElement(pugi::xml_node node);

// The colour of the first colour element among the children of `parent`.
std::optional<Colour> colourIn(pugi::xml_node parent, const ColourScheme& scheme,
                               std::optional<WorkingColour> placeholder = std::nullopt);

// The same colour as its modifiers left it: what a theme style's phClr stands for when this is
// the style reference's colour.
std::optional<WorkingColour>
workingColourIn(pugi::xml_node parent, const ColourScheme& scheme,
                std::optional<WorkingColour> placeholder = std::nullopt);

} // namespace deck::pptx
