#include "PlainPictureWriter.h"

#include "PlainPictures.h"
#include "PresentationExtraction.h"
#include "deck/render/PictureLayout.h"
#include "deck/render/codec/RasterScaler.h"
#include "deck/render/codec/RowDecoders.h"
#include "extract/BmpEncoding.h"
#include "extract/JpegEncoding.h"

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace cli {

namespace {

using namespace deck::picturelayout;

// A premultiplied pixel laid over white: each colour channel gains what the alpha leaves
// uncovered, exactly as the toolkit's painter lays a picture over a white canvas.
inline std::uint32_t overWhite(std::uint32_t pixel) {
    const std::uint32_t uncovered = 255 - (pixel >> 24);
    return 0xFF000000u | ((pixel & 0x00FFFFFFu) + uncovered * 0x010101u);
}

deck::Result<deck::Raster> decodeReduced(const deck::PictureData& picture, QSize size) {
    if (auto decoded =
            deck::decodeByRows(picture.bytes, deck::sniffPictureFormat(picture.bytes), size))
        return std::move(*decoded);
    return deck::makeError(deck::ErrorCause::PictureUndecodable,
                           QStringLiteral("the picture is no JPEG, PNG or GIF"));
}

// The part of a picture's pixels.
deck::RasterView partOf(const deck::RasterView& view, const QRect& part) {
    deck::RasterView shown = view;
    shown.pixels = view.row(part.y()) + part.x();
    shown.width = part.width();
    shown.height = part.height();
    return shown;
}

// Copies the picture onto the canvas with its top left at `at`, what falls outside left out.
void place(const deck::RasterView& picture, QPoint at, deck::Raster& canvas) {
    const QRect onCanvas = QRect(at, QSize(picture.width, picture.height)) &
                           QRect(0, 0, canvas.width(), canvas.height());
    for (int y = onCanvas.top(); y <= onCanvas.bottom(); ++y)
        std::memcpy(canvas.row(y) + onCanvas.left(),
                    picture.row(y - at.y()) + (onCanvas.left() - at.x()),
                    std::size_t(onCanvas.width()) * sizeof(std::uint32_t));
}

void layOverWhite(deck::Raster& canvas) {
    if (canvas.opaque())
        return;
    for (int y = 0; y < canvas.height(); ++y) {
        std::uint32_t* row = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x)
            row[x] = overWhite(row[x]);
    }
    canvas.setOpaque(true);
}

const char* const outOfMemory = "there is not enough memory to draw the picture";

// The copy of a plain picture shape, as the drawer makes it: the picture decoded at the size
// whose shown part fills the box, its shown part taken, resampled to the box's whole pixels
// when it is not that size already, and placed on a transparent canvas of the copy's size.
// An opaque picture is placed on a white canvas instead, which gives the pixels that laying
// the transparent one over white would give, and is marked opaque.
deck::Result<deck::Raster> drawnCopy(const deck::Shape& shape) {
    const QSize size = plainPictureSize(shape);
    const deck::Result<Layout> layout =
        layOut(shape.crop, shape.fill, QRectF(QPointF(0, 0), QSizeF(size)));
    if (!layout.ok())
        return layout.error();
    const QRect target = roundedPixels(layout->visible);
    deck::Result<deck::Raster> decoded = decodeReduced(
        *shape.picture, wholeSizeShowing(*layout, target.size(), shownSize(*layout, 1, 1)));
    if (!decoded.ok())
        return decoded;
    const QRect pixels = shownPixels(*layout, QSize(decoded->width(), decoded->height()));
    const bool fillsTheCopy = target == QRect(QPoint(0, 0), size);
    if (fillsTheCopy && pixels == QRect(QPoint(0, 0), target.size()))
        return decoded;
    const deck::RasterView part = partOf(decoded->view(), pixels);
    deck::Raster scaled;
    if (pixels.size() != target.size()) {
        scaled = deck::scaledSmoothly(part, target.width(), target.height());
        if (scaled.isNull())
            throw std::runtime_error(outOfMemory);
        if (fillsTheCopy)
            return scaled;
    }
    deck::Raster canvas(size.width(), size.height());
    if (canvas.isNull())
        throw std::runtime_error(outOfMemory);
    const deck::RasterView shown = scaled.isNull() ? part : scaled.view();
    if (shown.kind == deck::RasterPixels::Opaque) {
        for (int y = 0; y < canvas.height(); ++y)
            std::fill_n(canvas.row(y), canvas.width(), 0xFFFFFFFFu);
        canvas.setOpaque(true);
    }
    place(shown, target.topLeft(), canvas);
    return canvas;
}

class PlainPictureWriter : public DrawnPictureWriter {
public:
    explicit PlainPictureWriter(const ExtractionSettings& settings) : settings_(settings) {}

    deck::Result<QSize> write(const deck::Shape& shape, const QString& file) override {
        deck::Result<deck::Raster> copy = drawnCopy(shape);
        if (!copy.ok())
            return copy.error();
        layOverWhite(*copy);
        const deck::RasterView view = copy->view();
        if (settings_.output == OutputKind::Jpg)
            saveJpegEncoding(encodeJpeg(view, int(std::uint8_t(settings_.quality))), file);
        else
            SaveBMP(view, file);
        return QSize(view.width, view.height);
    }

private:
    const ExtractionSettings& settings_;
};

} // namespace

std::unique_ptr<DrawnPictureWriter> plainPictureWriter(const ExtractionSettings& settings) {
    return std::make_unique<PlainPictureWriter>(settings);
}

} // namespace cli
