#include "PlainPictureWriter.h"

#include "PlainPictures.h"
#include "PresentationExtraction.h"
#include "deck/render/PictureDecoder.h"
#include "extract/BmpWriter.h"
#include "extract/JpegWriter.h"

#include <cstdint>

namespace cli {

namespace {

// A premultiplied pixel laid over white: each colour channel gains what the alpha leaves
// uncovered, exactly as the toolkit's painter lays a picture over a white canvas.
inline quint32 overWhite(quint32 pixel) {
    const quint32 uncovered = 255 - (pixel >> 24);
    return 0xFF000000u | ((pixel & 0x00FFFFFFu) + uncovered * 0x010101u);
}

class PlainPictureWriter : public DrawnPictureWriter {
public:
    explicit PlainPictureWriter(const ExtractionSettings& settings) : settings_(settings) {}

    deck::Result<QSize> write(const deck::Shape& shape, const QString& file) override {
        const QSize size = plainPictureSize(shape);
        const deck::Result<QImage> decoded =
            deck::decodePicture(*shape.picture, deck::PictureSize{size, size});
        if (!decoded.ok())
            return decoded.error();
        if (decoded->size() != size || (decoded->format() != QImage::Format_RGB32 &&
                                        decoded->format() != QImage::Format_ARGB32_Premultiplied))
            return deck::makeError(deck::ErrorCause::PictureUndecodable,
                                   QStringLiteral("the picture was not decoded at its box's size"));
        QImage copy(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            const auto* from = reinterpret_cast<const quint32*>(decoded->constScanLine(y));
            auto* to = reinterpret_cast<quint32*>(copy.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                to[x] = overWhite(from[x]);
        }
        if (settings_.output == OutputKind::Jpg)
            SaveJPG(copy, file, std::uint8_t(settings_.quality));
        else
            SaveBMP(copy, file);
        return size;
    }

private:
    const ExtractionSettings& settings_;
};

} // namespace

std::unique_ptr<DrawnPictureWriter> plainPictureWriter(const ExtractionSettings& settings) {
    return std::make_unique<PlainPictureWriter>(settings);
}

} // namespace cli
