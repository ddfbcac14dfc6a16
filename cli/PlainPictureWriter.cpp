#include "PlainPictureWriter.h"

#include "PlainPictures.h"
#include "PresentationExtraction.h"
#include "deck/render/codec/GifDecoder.h"
#include "deck/render/codec/JpegDecoder.h"
#include "deck/render/codec/PngDecoder.h"
#include "extract/BmpEncoding.h"
#include "extract/JpegEncoding.h"

#include <cstdint>
#include <stdexcept>

namespace cli {

namespace {

// A premultiplied pixel laid over white: each colour channel gains what the alpha leaves
// uncovered, exactly as the toolkit's painter lays a picture over a white canvas.
inline std::uint32_t overWhite(std::uint32_t pixel) {
    const std::uint32_t uncovered = 255 - (pixel >> 24);
    return 0xFF000000u | ((pixel & 0x00FFFFFFu) + uncovered * 0x010101u);
}

deck::Result<deck::Raster> decodeReduced(const deck::PictureData& picture, QSize size) {
    switch (deck::sniffPictureFormat(picture.bytes)) {
    case deck::PictureFormat::Jpeg:
        return deck::decodeJpeg(picture.bytes, size);
    case deck::PictureFormat::Png:
        return deck::decodePng(picture.bytes, size);
    case deck::PictureFormat::Gif:
        return deck::decodeGif(picture.bytes, size);
    default:
        break;
    }
    return deck::makeError(deck::ErrorCause::PictureUndecodable,
                           QStringLiteral("the picture is no JPEG, PNG or GIF"));
}

class PlainPictureWriter : public DrawnPictureWriter {
public:
    explicit PlainPictureWriter(const ExtractionSettings& settings) : settings_(settings) {}

    deck::Result<QSize> write(const deck::Shape& shape, const QString& file) override {
        const QSize size = plainPictureSize(shape);
        deck::Result<deck::Raster> decoded = decodeReduced(*shape.picture, size);
        if (!decoded.ok())
            return decoded.error();
        deck::Raster& copy = *decoded;
        if (copy.width() != size.width() || copy.height() != size.height())
            return deck::makeError(deck::ErrorCause::PictureUndecodable,
                                   QStringLiteral("the picture was not decoded at its box's size"));
        if (!copy.opaque()) {
            for (int y = 0; y < copy.height(); ++y) {
                std::uint32_t* row = copy.row(y);
                for (int x = 0; x < copy.width(); ++x)
                    row[x] = overWhite(row[x]);
            }
            copy.setOpaque(true);
        }
        const deck::RasterView view = copy.view();
        if (view.isNull())
            throw std::runtime_error("there is not enough memory to lay the picture over white");
        if (settings_.output == OutputKind::Jpg)
            saveJpegEncoding(encodeJpeg(view, int(std::uint8_t(settings_.quality))), file);
        else
            SaveBMP(view, file);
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
