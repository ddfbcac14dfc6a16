#pragma once

#include "Model.h"
#include "Result.h"

namespace deck {

// How a presentation is read. The default reads everything.
struct OpenOptions {
    // CheckOnly leaves every PictureData::bytes empty; everything else of the model, the
    // pictures' formats and which pictures fail included, is what a full read gives.
    PictureBytes pictureBytes = PictureBytes::Keep;
};

// Reads a presentation of any kind the engine knows, told apart by its first bytes:
// a zip package (.pptx, .pptm, .ppsx, .potx) or a compound file (.ppt, .pps, .pot).
Result<Document> openPresentation(const QString& path, const OpenOptions& options = {});

// The readers behind it.
Result<Document> readPptx(const QString& path, const OpenOptions& options = {});
Result<Document> readPpt(const QString& path, const OpenOptions& options = {});

} // namespace deck
