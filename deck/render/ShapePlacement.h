#pragma once

#include "../Model.h"

#include <span>

namespace deck {

// A member of groups as it stands on the slide: a copy of `member` whose box, rotation and
// flips are those the groups give it, in the slide's space, so that it can be drawn alone
// (renderShape) at the size it is seen. `groups` holds the groups around the member, the
// outermost first. A group that stretches its members unevenly and turns them keeps the
// member's box upright and stretched: the copy is the box the member fills on the slide.
Shape placedOnSlide(const Shape& member, std::span<const Shape* const> groups);

} // namespace deck
