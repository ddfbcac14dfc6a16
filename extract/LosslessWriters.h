#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writers that keep every bit of a picture; each replaces a file of the name whole and throws
// AppError when it cannot.

// The picture as a PNG file with its transparency (8 bits a channel, straight alpha).
void SavePNG(const QImage& picture, const QString& fileName);

// The bytes as they are: a picture's stored file.
void SaveBytes(const QByteArray& bytes, const QString& fileName);
