#pragma once

#include "deck/render/codec/Raster.h"

#include <QByteArray>
#include <QString>

// Status numbers of the JPEG writer. Its failure message keeps the wording of the Windows
// imaging library ("GDI+ Error:" and a number), so the numbers follow that library's status
// codes where a failure here is of the same kind.
namespace jpegstatus {
inline constexpr int Ok = 0;
inline constexpr int GenericError = 1;     // the encoder refused the picture
inline constexpr int InvalidParameter = 2; // an empty picture, or a quality above 100
inline constexpr int OutOfMemory = 3;      // the encoder could not be set up
inline constexpr int Win32Error = 7;       // the file could not be created, written or put in place
inline constexpr int FileNotFound = 10;    // the folder of the file does not exist
inline constexpr int ValueOverflow = 11;   // wider or taller than a JPEG can be (65500 pixels)
} // namespace jpegstatus

// The JPEG encoding of a picture at a quality of 0 to 100 (0 is taken as 1), with 4:2:0
// chroma subsampling, as baseline JFIF. `status` is jpegstatus::Ok when `bytes` holds it.
struct JpegEncoding {
    int status = jpegstatus::Ok;
    QByteArray bytes;
};

// The status a picture of that size at that quality is refused with before anything is
// encoded (jpegstatus::Ok when it is not): an empty picture, a quality outside 0 to 100, or a
// side longer than JPEG allows.
int jpegRefusal(int width, int height, int quality);

// Encodes the colours of the pixels as they are, alpha ignored: an opaque or straight-alpha
// view. A premultiplied view is refused as an invalid parameter (its colours would need
// dividing by alpha first).
JpegEncoding encodeJpeg(const deck::RasterView& picture, int quality);

// Writes an encoding as a JPEG file, replacing a file of that name whole. Throws
// AppError(5, "Cannot save the image. GDI+ Error:" + status) when the encoding failed or the
// file cannot be written; when the file could not be created, written or put in place, the
// system's cause follows in brackets.
void saveJpegEncoding(const JpegEncoding& encoding, const QString& fileName);
