#include "PlainPictures.h"

#include "deck/Limits.h"
#include "deck/render/ClaimedSize.h"
#include "deck/render/CopySize.h"

#include <cstdint>
#include <optional>

namespace cli {

namespace {

bool isZero(const deck::Crop& insets) {
    return insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0;
}

bool isRectangle(const deck::ShapeGeometry& geometry) {
    return geometry.paths.empty() && geometry.guides.empty() &&
           (geometry.preset.isEmpty() || geometry.preset == QLatin1String("rect"));
}

bool decodedByRows(deck::PictureFormat format) {
    return format == deck::PictureFormat::Jpeg || format == deck::PictureFormat::Png ||
           format == deck::PictureFormat::Gif;
}

bool drawnAsItIs(const deck::Shape& shape) {
    return !shape.isGroup && deck::hasUsableBox(shape) &&
           deck::normalisedDegrees(shape.rotationDegrees) == 0 && !shape.flipHorizontal &&
           !shape.flipVertical && isZero(shape.crop) && isZero(shape.fill) &&
           shape.colourEffects.empty() && shape.shapeFill.kind == deck::ShapeFill::Kind::None &&
           !shape.tile && isRectangle(shape.geometry) && !shape.outline && !shape.effects.any();
}

} // namespace

QSize plainPictureSize(const deck::Shape& shape) {
    return deck::uprightSize(shape);
}

bool isPlainPicture(const deck::Shape& shape) {
    if (!shape.picture || !drawnAsItIs(shape))
        return false;
    const QByteArray& bytes = shape.picture->bytes;
    if (!decodedByRows(deck::sniffPictureFormat(bytes)))
        return false;
    const std::optional<deck::ClaimedSize> claimed = deck::claimedSize(bytes);
    if (!claimed || claimed->pixels() > deck::limits::maxWholeDecodedPixels ||
        claimed->beyondWhatBytesHold(bytes.size()))
        return false;
    const QSize size = plainPictureSize(shape);
    return size.width() >= 1 && size.height() >= 1 && size.width() <= claimed->width &&
           size.height() <= claimed->height &&
           std::int64_t(size.width()) * size.height() <= deck::limits::maxOutputPixels;
}

} // namespace cli
