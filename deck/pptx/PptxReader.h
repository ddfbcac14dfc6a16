#pragma once

#include "deck/Model.h"
#include "deck/Result.h"
#include "deck/package/PackageLimits.h"

#include <QString>

namespace deck::pptx {

// Reads a .pptx, .pptm, .ppsx or .potx into the object model, within the given limits
// (deck::readPptx uses the engine's).
Result<Document> readPresentation(const QString& path, const package::PackageLimits& limits);

} // namespace deck::pptx
