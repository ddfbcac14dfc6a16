#include "ToolkitPictureWriter.h"

#include "PresentationExtraction.h"
#include "deck/render/PictureCache.h"
#include "deck/render/ShapeRenderer.h"
#include "extract/BmpWriter.h"
#include "extract/JpegWriter.h"
#include "extract/LosslessWriters.h"
#include "extract/PictureCanvas.h"

#include <cstdint>
#include <stdexcept>

namespace cli {

namespace {

// Decoded pixels kept between the pictures of one presentation, as the window's engine keeps.
constexpr std::int64_t keptPicturePixels = 16LL * 1000 * 1000;

class ToolkitPictureWriter : public DrawnPictureWriter {
public:
    explicit ToolkitPictureWriter(const ExtractionSettings& settings) : settings_(settings) {}

    deck::Result<QSize> write(const deck::Shape& shape, const QString& file) override {
        const deck::Result<QImage> drawn = deck::renderShape(shape, pictures_);
        if (!drawn.ok())
            return drawn.error();
        if (settings_.output == OutputKind::Png) {
            SavePNG(*drawn, file);
            return drawn->size();
        }
        // BMP and JPEG have no transparency: the picture is laid over white, as the window
        // lays it over its picture box.
        canvas_.setPicture(*drawn);
        if (canvas_.image().size() != drawn->size())
            throw std::runtime_error("there is not enough memory to lay the picture over white");
        if (settings_.output == OutputKind::Jpg)
            SaveJPG(canvas_.image(), file, std::uint8_t(settings_.quality));
        else
            SaveBMP(canvas_.image(), file);
        return drawn->size();
    }

private:
    const ExtractionSettings& settings_;
    deck::PictureCache pictures_{keptPicturePixels};
    PictureCanvas canvas_{Qt::white};
};

} // namespace

std::unique_ptr<DrawnPictureWriter> toolkitPictureWriter(const ExtractionSettings& settings) {
    return std::make_unique<ToolkitPictureWriter>(settings);
}

} // namespace cli
