#pragma once

#include "../Model.h"
#include "EffectPlacement.h"

#include <QImage>
#include <QMargins>
#include <QSize>

namespace deck {

// The drawn shape with its effects: soft edges fade the content's own edges; the shadow and
// the glow are drawn behind it and the reflection beside it, in a copy grown by `margins`
// (from effectMargins). A null image when there is no memory for the copy.
QImage withEffects(const QImage& content, const ShapeEffects& effects, const QMargins& margins);

} // namespace deck
