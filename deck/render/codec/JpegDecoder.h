#pragma once

#include "../../Result.h"
#include "Raster.h"

#include <QByteArray>
#include <QSize>

namespace deck {

// The scale, in eighths, at which libjpeg decodes a picture of `own` pixels whose whole is shown
// at `shownAt`: the smallest that still gives at least the shown size in both directions (8,
// the picture's own size, when nothing smaller will do or no size is asked for).
int jpegEighthsFor(QSize own, QSize shownAt);

// Decodes a JPEG at the scale above, then reduces it smoothly to exactly the shown size (a
// complete picture is marked opaque). Data
// cut short or damaged part-way gives the rows it holds, the rest transparent (a progressive
// picture whose first pass is whole comes out whole, less sharp). Adobe CMYK and YCCK pictures
// are brought to RGB as Adobe programs store them, with inverted inks.
Result<Raster> decodeJpeg(const QByteArray& bytes, QSize shownAt);

} // namespace deck
