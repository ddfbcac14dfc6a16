#pragma once

#include "JpegEncoding.h"

#include <QImage>
#include <QString>
#include <cstdint>

// The picture's colours encoded as JPEG (see encodeJpeg of a view): an RGB32 or ARGB32 picture
// as it is, any other brought to RGB32 first.
JpegEncoding encodeJpeg(const QImage& picture, int quality);

// Writes the picture as a JPEG file at the quality, replacing a file of that name whole.
// Throws AppError(5, "Cannot save the image. GDI+ Error:" + status) when it cannot; when the
// file could not be created, written or put in place, the system's cause follows in brackets.
void SaveJPG(const QImage& picture, const QString& fileName, std::uint8_t quality);
