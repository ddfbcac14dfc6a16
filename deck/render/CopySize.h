#pragma once

#include "../Model.h"

#include <QMargins>
#include <QSize>

// The size of a shape's copy, worked out without drawing: listing needs it, and it needs
// nothing of the drawing toolkit.
namespace deck {

// How a copy is laid out: the turned box grown by the outline on each side (the content), and
// the effects' margins around that.
struct CopyLayout {
    QSize content;
    QMargins effects;
    QSize whole() const { return content.grownBy(effects); }
};

// The layout of a copy of a shape that has a usable box.
CopyLayout copyLayout(const Shape& shape);

// The size in pixels that a copy of the shape has: its box rounded, or the bounding box of
// the rotated box, grown by its outline and effects. Invalid when the shape has no box.
QSize copySize(const Shape& shape);

// Clockwise degrees in [0, 360), right angles made exact.
double normalisedDegrees(double degrees);

// Whether the shape has a box with finite position and size.
bool hasUsableBox(const Shape& shape);

// The shape's box on whole pixels, before rotation.
QSize uprightSize(const Shape& shape);

} // namespace deck
