#pragma once

#include "deck/Model.h"

#include <QSize>

namespace cli {

// Whether a shape's copy is its picture reduced to its box and nothing else, which takes no
// painter: a JPEG, PNG or GIF picture shown whole (no crop, no stretch insets), upright and
// unflipped, in a plain rectangle, with no fill behind it, no colour effects, no outline and
// no effects, in a box no larger than the picture in either direction (the picture is
// reduced, never enlarged), within the engine's bounds on pixels.
bool isPlainPicture(const deck::Shape& shape);

// The size of a plain picture's copy: its box on whole pixels.
QSize plainPictureSize(const deck::Shape& shape);

} // namespace cli
