#pragma once

#include <QImage>
#include <QString>

struct ExtractionSetup;

// Writes one captured picture as "<stem>.jpg" at the chosen quality when JPEG is chosen, else
// as "<stem>.bmp", under the name the run gives it (see RunOutputNames), and returns that
// name. The file is in place when this returns. Throws AppError when the quality is not a
// byte (before anything is written) or the file cannot be written; nothing of it stays then.
// Lets pending events run once the file is written.
QString WritePictureFile(const ExtractionSetup& setup, const QImage& image, const QString& stem);
