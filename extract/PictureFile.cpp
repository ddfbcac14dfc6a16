/*
 * Writes one captured image to disk under a run-unique name in the chosen format, giving the name
 * back if writing throws.
 */
#include "PictureFile.h"

#include "BmpWriter.h"
#include "ExtractPictures.h"
#include "JpegWriter.h"
#include "RunOutputNames.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <cstdint>
#include <limits>

namespace {

std::uint8_t qualityByte(int quality) {
    // Only the byte range is checked here; a quality from 101 to 255 passes and is refused later
    // by the JPEG writer.
    if (quality < 0 || quality > std::numeric_limits<std::uint8_t>::max())
        throw AppError(6, QStringLiteral("Overflow"));
    return std::uint8_t(quality);
}

} // namespace

QString WritePictureFile(const ExtractionSetup& setup, const QImage& image, const QString& stem) {
    const bool jpg = setup.output.jpgChosen();
    const std::uint8_t quality = jpg ? qualityByte(setup.output.quality()) : 0;
    const QString wanted = stem + (jpg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    const QString fileName = setup.names ? setup.names->claim(wanted) : wanted;
    try {
        if (jpg)
            SaveJPG(image, fileName, quality);
        else
            SaveBMP(image, fileName);
    } catch (...) {
        // Releasing the claim lets a later picture take the name instead of its numbered variant.
        if (setup.names)
            setup.names->release(fileName);
        throw;
    }
    // The window handles what the user did meanwhile, such as another format for the next
    // picture.
    QCoreApplication::processEvents();
    return fileName;
}
