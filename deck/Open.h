#pragma once

#include "Model.h"
#include "Result.h"

namespace deck {

// Reads a presentation of any kind the engine knows, told apart by its first bytes:
// a zip package (.pptx, .pptm, .ppsx, .potx) or a compound file (.ppt, .pps, .pot).
Result<Document> openPresentation(const QString& path);

// The readers behind it.
Result<Document> readPptx(const QString& path);
Result<Document> readPpt(const QString& path);

} // namespace deck
