#pragma once

#include "../../Result.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

// Helpers shared by the decoders that read a picture row by row.
namespace deck::rasterrows {

// Brings a row of straight (not premultiplied) ARGB32 pixels to premultiplied ARGB32.
void premultiply(std::uint32_t* row, int width);

// The pixel bound checked on a size read from a picture's own header, before anything of that
// size is allocated.
std::optional<Error> passesPixelBound(const QString& kind, std::int64_t width, std::int64_t height);

// The error for a picture that held no rows at all.
Error noRows(const QString& kind, const QString& reason);

} // namespace deck::rasterrows
