#pragma once

#include "ShapeProperties.h"
#include "deck/Model.h"

#include <vector>

// How a binary presentation's shape shows its picture, from the shape's property table.
namespace deck::ppt {

// The picture adjustments of the table as colour effects: the transparent colour first, then
// contrast and brightness, then grey or black-and-white.
std::vector<ColourEffect> pictureEffects(const ShapeProperties& properties);

// The shape's own solid fill behind its picture, where the table turns the fill on itself.
ShapeFill pictureShapeFill(const ShapeProperties& properties);

// The preset outline of a shape type (the ellipse of type 3, ...); empty for a rectangle and
// for types the engine draws as their box.
ShapeGeometry geometryOfShapeType(quint16 shapeType);

} // namespace deck::ppt
