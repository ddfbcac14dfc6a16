#pragma once

#include "ShapeProperties.h"
#include "deck/Model.h"

namespace deck::ppt {

// Reads a shape's line and shadow from its property table into `shape`: the line when fLine
// is set (colour, width, dashing, compound style, join, cap), the shadow when fShadow is set
// (an offset shadow in the shadow colour; other shadow kinds are drawn the same way).
// Colours given as indexes into the slide's colour scheme take the default scheme's colours.
void readLineAndShadow(const ShapeProperties& properties, Shape& shape);

} // namespace deck::ppt
