#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace bench {

// The .ppt files of <corpus>/ppt and the .pptx files of <corpus>/pptx, by name.
QStringList corpusFiles(const QString& corpus);

// The embedded bytes of every picture-named top-level shape of the presentations that the
// image readers decode (a header-less bitmap gets its file header first). Presentations that
// do not open are passed over.
std::vector<QByteArray> rasterPictureBytes(const QStringList& files);

// Decodes each picture, makes it 32-bit RGB and encodes it as BMP or as JPEG at the quality,
// in memory; the bytes encoded in all.
std::size_t decodeAndEncode(const std::vector<QByteArray>& pictures, bool jpg, int quality);

} // namespace bench
