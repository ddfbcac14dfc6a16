#pragma once

#include "StoredBytesWriter.h"

#include <QImage>
#include <QString>

// The picture as a PNG file with its transparency (8 bits a channel, straight alpha). Keeps
// every bit of the picture; replaces a file of the name whole and throws AppError when it
// cannot. (SaveBytes, the stored file as it is, lives in StoredBytesWriter.)
void SavePNG(const QImage& picture, const QString& fileName);
