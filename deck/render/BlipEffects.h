#pragma once

#include "../Model.h"

#include <QImage>
#include <vector>

namespace deck {

// The picture with its colour effects applied in order, as ARGB32 premultiplied. A picture
// without effects comes back as it is.
QImage withColourEffects(const QImage& picture, const std::vector<ColourEffect>& effects);

} // namespace deck
