#pragma once

#include "deck/render/codec/Raster.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Whether a BMP file of a picture of that size fits the format's 32-bit sizes.
bool fitsBmp(int width, int height);

// Writes the colours of the pixels as a Windows BMP file: 24 bits a pixel, rows bottom-up, each
// row padded with zero bytes to a multiple of four, alpha ignored. False for a null or
// premultiplied view (its colours would need dividing by alpha first), one too large for the
// format, or when the device fails.
bool writeBmp(QIODevice& device, const deck::RasterView& picture);
// The same bytes in memory; empty when writeBmp would fail.
QByteArray encodeBmp(const deck::RasterView& picture);

// Writes the picture's colours as a BMP file under the file name, replacing a file of that name
// whole. Throws AppError when it cannot be done: 481 for a null picture, 6 for one too large
// for the format, 75 when the file cannot be written.
void SaveBMP(const deck::RasterView& image, const QString& fileName);
