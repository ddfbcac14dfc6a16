/*
 * Lets a QImage go through the raster-view BMP encoder by bringing it to RGB32 first and writing a
 * view of that.
 */
#include "BmpWriter.h"

#include "ImageView.h"

namespace {

// The colours with any alpha dropped (premultiplied ones divided by it).
QImage rgbOf(const QImage& image) {
    // An RGB32 image is used as it is; any other format is converted into a full copy.
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool writeBmp(QIODevice& device, const QImage& image) {
    // The size is checked before the conversion, so a picture too large for the format is never
    // copied.
    if (image.isNull() || !fitsBmp(image.width(), image.height()))
        return false;
    return writeBmp(device, viewOf(rgbOf(image)));
}

QByteArray encodeBmp(const QImage& image) {
    if (image.isNull() || !fitsBmp(image.width(), image.height()))
        return {};
    return encodeBmp(viewOf(rgbOf(image)));
}

void SaveBMP(const QImage& image, const QString& fileName) {
    // A null image becomes a null view, so the view-based SaveBMP throws its error 481.
    SaveBMP(image.isNull() ? deck::RasterView() : viewOf(rgbOf(image)), fileName);
}
