#pragma once

#include "../Model.h"

#include <optional>

namespace deck {

// The preset geometries of DrawingML by name ("ellipse", "roundRect", ...), read from the preset
// table built into the engine: default adjustments, guides and paths. nullopt for a name the
// table does not hold.
std::optional<ShapeGeometry> presetGeometry(const QString& name);

// The preset table as XML text, in the form of the standard's presetShapeDefinitions.xml.
const char* presetShapeDefinitionsXml();

} // namespace deck
