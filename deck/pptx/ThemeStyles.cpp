#include "ThemeStyles.h"

namespace deck::pptx {

std::shared_ptr<const ThemeStyles> readThemeStyles(std::unique_ptr<package::XmlDocument> theme,
                                                   pugi::xml_node colourMap) {
    auto styles = std::make_shared<ThemeStyles>();
    const pugi::xml_node elements = theme->document_element().child("a:themeElements");
    for (pugi::xml_node entry : elements.child("a:clrScheme").children()) {
        const QColor colour = resolveColour(entry, styles->colours);
        if (colour.isValid())
            styles->colours.themeColours[QString::fromUtf8(package::localName(entry.name()))] =
                colour;
    }
    for (pugi::xml_attribute mapping : colourMap.attributes())
        styles->colours.colourMap[QString::fromUtf8(package::localName(mapping.name()))] =
            QString::fromUtf8(mapping.value());
    const pugi::xml_node formats = elements.child("a:fmtScheme");
    for (pugi::xml_node line : formats.child("a:lnStyleLst").children("a:ln"))
        styles->lineStyles.push_back(line);
    for (pugi::xml_node effect : formats.child("a:effectStyleLst").children("a:effectStyle"))
        styles->effectStyles.push_back(effect);
    styles->theme = std::move(theme);
    return styles;
}

} // namespace deck::pptx
