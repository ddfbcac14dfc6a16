#pragma once

#include "deck/Colour.h"

#include <QtGlobal>
#include <optional>

namespace deck::ppt {

// The colour of an OfficeArtCOLORREF: its red, green and blue bytes, or, with the scheme flag,
// the entry its red byte names in the colour scheme (the default scheme's colours stand in for
// the slide's). nullopt for palette and system colours and for indexes beyond the scheme.
std::optional<Colour> colourOfReference(quint32 reference);

} // namespace deck::ppt
