#include "Model.h"

namespace deck {

QString formatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Jpeg:
        return QStringLiteral("jpeg");
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Tiff:
        return QStringLiteral("tiff");
    case PictureFormat::Emf:
        return QStringLiteral("emf");
    case PictureFormat::Wmf:
        return QStringLiteral("wmf");
    case PictureFormat::Pict:
        return QStringLiteral("pict");
    case PictureFormat::Svg:
        return QStringLiteral("svg");
    case PictureFormat::None:
        break;
    }
    return QStringLiteral("-");
}

} // namespace deck
