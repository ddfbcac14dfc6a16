#pragma once

#include "../Model.h"

#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QSize>

// Where a shape's effects fall around it, worked out without drawing: the copy's size needs
// it, and the drawing places its shadow and reflection by it.
namespace deck {

// An effect's length as drawn: not finite or below zero is none, and no more than 1,000,000.
double effectLength(double value);

// A copy of the content's box scaled about an anchor on the box, then moved: a shadow or a
// reflection.
struct CopyPlacement {
    QPointF anchor;
    double scaleX = 1; // finite, at most 100 either way
    double scaleY = 1;
    QPointF offset;

    // Where the copy of `box` lands.
    QRectF placed(const QRectF& box) const;
};

CopyPlacement shadowPlacement(const QRectF& box, const ShadowEffect& shadow);
CopyPlacement reflectionPlacement(const QRectF& box, const ReflectionEffect& reflection);

// The whole pixels a copy needs on each side of the drawn shape (`content`: the picture with
// its outline, as large as `contentSize`) to hold its shadow, glow and reflection.
QMargins effectMargins(const ShapeEffects& effects, QSize contentSize);

} // namespace deck
