#pragma once

#include "../Model.h"

#include <optional>

// How far a shape's outline reaches, worked out without drawing: the copy's size needs it.
namespace deck {

// The outline's width as it is drawn: not finite or below zero is none, and no wider than
// 100,000 pixels.
double drawnOutlineWidth(const ShapeOutline& outline);

// How far the outline reaches past the shape's box on each side: half its drawn width; none
// for no outline or a transparent one.
double outlineReach(const std::optional<ShapeOutline>& outline);

} // namespace deck
