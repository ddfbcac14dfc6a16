#pragma once

#include "BmpEncoding.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// Writes the image as a Windows BMP file (see writeBmp of a view): an RGB32 picture as it is,
// any other brought to RGB32 first. False when the image is empty, too large for the format's
// 32-bit sizes, or the device fails.
bool writeBmp(QIODevice& device, const QImage& image);
// The same bytes in memory; empty when writeBmp would fail.
QByteArray encodeBmp(const QImage& image);

// Writes the image under the file name, replacing a file of that name whole. Throws AppError
// when it cannot be done.
void SaveBMP(const QImage& image, const QString& fileName);
