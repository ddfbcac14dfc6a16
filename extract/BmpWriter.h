#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// Writes the image as a Windows BMP file: 24 bits a pixel, rows bottom-up, each row padded
// with zero bytes to a multiple of four. False when the image is empty, too large for the
// format's 32-bit sizes, or the device fails.
bool writeBmp(QIODevice& device, const QImage& image);
// The same bytes in memory; empty when writeBmp would fail.
QByteArray encodeBmp(const QImage& image);

// Writes the image under the file name, replacing a file of that name whole. Throws AppError
// when it cannot be done.
void SaveBMP(const QImage& image, const QString& fileName);
