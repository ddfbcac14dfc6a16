#pragma once

#include "deck/Model.h"
#include "deck/Result.h"
#include "deck/package/PackageLimits.h"

#include <QString>

namespace deck::pptx {

// Reads a .pptx, .pptm, .ppsx or .potx into the object model, within the given limits
// (deck::readPptx uses the engine's). keep says whether the pictures keep their bytes.
Result<Document> readPresentation(const QString& path, const package::PackageLimits& limits,
                                  PictureBytes keep = PictureBytes::Keep);

} // namespace deck::pptx
