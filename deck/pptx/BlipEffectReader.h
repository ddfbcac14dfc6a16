#pragma once

#include "ColourResolver.h"
#include "deck/Model.h"

#include <pugixml.hpp>
#include <vector>

namespace deck::pptx {

// The colour effects of an a:blip, in the order the file lists them, colours resolved against
// the scheme. The picture-correction effects kept in the blip's a14:imgProps count only where
// the blip's own picture is the uncorrected one (no separate a14:imgLayer picture): otherwise
// the blip's picture already shows them.
std::vector<ColourEffect> readBlipEffects(pugi::xml_node blip, const ColourScheme& scheme);

} // namespace deck::pptx
