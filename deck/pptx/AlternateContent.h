#pragma once

#include <pugixml.hpp>
#include <vector>

// Markup compatibility: of an mc:AlternateContent the engine takes the branch a current
// presentation program takes, the first mc:Choice whose required namespaces the engine all
// implements (see deck/package/XmlNamespaces.cpp for the namespaces), else mc:Fallback.
namespace deck::pptx {

// Alternate content inside alternate content is rare; deeper nesting is left out.
inline constexpr int maxAlternateDepth = 8;

bool isAlternateContent(pugi::xml_node node);

// The chosen branch of an mc:AlternateContent element; null when no branch applies.
pugi::xml_node chosenBranch(pugi::xml_node alternateContent);

// The mc:Fallback of an mc:AlternateContent element; null when it has none.
pugi::xml_node fallbackBranch(pugi::xml_node alternateContent);

// The child elements of parent as a program sees them: each mc:AlternateContent is replaced by the
// elements of its chosen branch (nested ones as well, to a bounded depth).
std::vector<pugi::xml_node> contentChildren(pugi::xml_node parent);

// The first of contentChildren(parent) with the given name; null if none.
pugi::xml_node contentChild(pugi::xml_node parent, const char* name);

} // namespace deck::pptx
