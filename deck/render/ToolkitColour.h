#pragma once

#include "../Colour.h"

#include <QColor>

namespace deck {

// The model's colour as the drawing toolkit takes it: the same channels, nothing rounded.
inline QColor toQColor(const Colour& colour) {
    return QColor::fromRgba64(colour.red, colour.green, colour.blue, colour.alpha);
}

} // namespace deck
