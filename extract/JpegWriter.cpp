/*
 * Bridges Qt pictures to the raster-view JPEG encoder, converting formats the view cannot describe
 * as straight or opaque.
 */
#include "JpegWriter.h"

#include "ImageView.h"

JpegEncoding encodeJpeg(const QImage& picture, int quality) {
    if (const int refused = jpegRefusal(picture.width(), picture.height(), quality);
        refused != jpegstatus::Ok)
        return {refused, {}};
    // Refused sizes return before this, so an oversized picture is never converted; a
    // premultiplied one becomes RGB32 here.
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {jpegstatus::OutOfMemory, {}};
    return encodeJpeg(viewOf(rgb), quality);
}

void SaveJPG(const QImage& picture, const QString& fileName, std::uint8_t quality) {
    saveJpegEncoding(encodeJpeg(picture, quality), fileName);
}
