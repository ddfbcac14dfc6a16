/*
 * Measures how far a shape's outline extends past its box, from the outline's colour and width,
 * without drawing.
 */
#include "OutlineReach.h"

#include <algorithm>
#include <cmath>

namespace deck {

namespace {

constexpr double maxWidth = 1e5;

} // namespace

double drawnOutlineWidth(const ShapeOutline& outline) {
    return std::isfinite(outline.width) ? std::clamp(outline.width, 0.0, maxWidth) : 0.0;
}

double outlineReach(const std::optional<ShapeOutline>& outline) {
    // A fully transparent outline reaches nothing, however wide it is.
    if (!outline || outline->colour.alpha8() == 0)
        return 0;
    return drawnOutlineWidth(*outline) / 2;
}

} // namespace deck
