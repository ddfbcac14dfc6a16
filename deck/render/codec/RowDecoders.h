#pragma once

#include "../../Model.h"
#include "../../Result.h"
#include "Raster.h"

#include <QByteArray>
#include <QSize>
#include <optional>

namespace deck {

// PNG, JPEG and GIF are read row by row by their own libraries: damaged data is read as far as
// it goes, and a picture shown small is reduced to `shownAt` as it is read. Nothing for the
// other formats, which are read whole.
std::optional<Result<Raster>> decodeByRows(const QByteArray& bytes, PictureFormat format,
                                           QSize shownAt);

} // namespace deck
