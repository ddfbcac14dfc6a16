#pragma once

#include "deck/Model.h"

#include <QSize>

namespace cli {

// Whether a shape's copy is its picture and nothing else, which takes no painter: a JPEG, PNG
// or GIF picture (cropped and stretched as it may be) upright and unflipped in a plain
// rectangle, with no fill behind it, no colour effects, no outline and no effects, within the
// engine's bounds on pixels, and small enough that the drawer draws it through a copy of its
// shown part resampled to the box's whole pixels.
bool isPlainPicture(const deck::Shape& shape);

// The size of a plain picture's copy: its box on whole pixels.
QSize plainPictureSize(const deck::Shape& shape);

} // namespace cli
