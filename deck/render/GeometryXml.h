#pragma once

#include "../Model.h"

#include <pugixml.hpp>
#include <vector>

// The lists of a geometry definition as slides and the preset table write them: a:avLst and
// a:gdLst (guides), a:pathLst (paths). Elements are told by their local names, so the same
// reading serves the slides' prefixed names and the preset table's bare ones.
namespace deck {

// Guides and path commands kept from one list; a real shape uses a few hundred at most.
inline constexpr std::size_t maxGeometryGuides = 4096;
inline constexpr std::size_t maxGeometryCommands = 65536;

std::vector<GeometryGuide> readGuideList(pugi::xml_node list);
std::vector<GeometryPath> readPathList(pugi::xml_node list);

// The child of `node` with the local name, whatever its prefix.
pugi::xml_node childNamed(pugi::xml_node node, const char* local);

} // namespace deck
