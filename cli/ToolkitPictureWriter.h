#pragma once

#include "DrawnPictureWriter.h"

namespace cli {

// Writers that draw with the engine's full drawer (outlines, effects, turned and cropped
// pictures, metafiles) on the toolkit's painter.
std::unique_ptr<DrawnPictureWriter> toolkitPictureWriter(const ExtractionSettings& settings);

} // namespace cli
