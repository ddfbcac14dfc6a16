#pragma once

#include "DrawnPictureWriter.h"

namespace cli {

// Writers for runs whose every picture is plain (see isPlainPicture): the picture is decoded
// reduced to its box, laid over white and written as BMP or JPEG, with the same decoders and
// encoders the full drawer uses and the same result, without the toolkit's painter.
std::unique_ptr<DrawnPictureWriter> plainPictureWriter(const ExtractionSettings& settings);

} // namespace cli
