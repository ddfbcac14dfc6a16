#pragma once

#include "deck/Colour.h"

#include <QString>
#include <optional>

namespace deck::pptx {

// The colour of a preset colour name (a:prstClr): the CSS colour names, in any case, with
// DrawingML's shortened "dk", "lt" and "med" spelled out ("dkBlue" is "darkblue", "medBlue" and
// "mediumBlue" are "mediumblue"). nullopt for a name that is none of them.
std::optional<Colour> presetColour(const QString& name);

} // namespace deck::pptx
