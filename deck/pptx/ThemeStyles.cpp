/*
 * Collects a theme part's colour scheme and the nodes of its line and effect style lists. These
 * nodes point into the parsed document, which the result then takes ownership of.
 */
#include "ThemeStyles.h"

namespace deck::pptx {

std::shared_ptr<const ThemeStyles> readThemeStyles(std::unique_ptr<package::XmlDocument> theme) {
    auto styles = std::make_shared<ThemeStyles>();
    const pugi::xml_node root = theme->document_element();
    styles->colours = ColourScheme::fromTheme(root);
    const pugi::xml_node formats = root.child("a:themeElements").child("a:fmtScheme");
    for (pugi::xml_node line : formats.child("a:lnStyleLst").children("a:ln"))
        styles->lineStyles.push_back(line);
    for (pugi::xml_node effect : formats.child("a:effectStyleLst").children("a:effectStyle"))
        styles->effectStyles.push_back(effect);
    // Moving the pointer leaves the document where it is, so the nodes gathered above stay valid
    // as long as the styles hold it.
    styles->theme = std::move(theme);
    return styles;
}

} // namespace deck::pptx
