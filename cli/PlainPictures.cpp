#include "PlainPictures.h"

#include "deck/Limits.h"
#include "deck/render/ClaimedSize.h"
#include "deck/render/CopySize.h"
#include "deck/render/PictureLayout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace cli {

namespace {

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
           !shape.flipVertical && shape.colourEffects.empty() &&
           shape.shapeFill.kind == deck::ShapeFill::Kind::None && !shape.tile &&
           isRectangle(shape.geometry) && !shape.outline && !shape.effects.any();
}

std::int64_t pixelsOf(QSize size) {
    return std::int64_t(size.width()) * size.height();
}

// Whether the picture's shown part lands on the copy as the drawer draws a picture upright
// through a copy of that part: the layout is sound, and the part is neither past the drawer's
// bound on stretched copies nor large enough to be drawn straight from the decoded picture.
bool placedThroughACopy(const deck::Shape& shape, QSize size) {
    using namespace deck::picturelayout;
    const deck::Result<Layout> layout =
        layOut(shape.crop, shape.fill, QRectF(QPointF(0, 0), QSizeF(size)));
    if (!layout.ok())
        return false;
    const QRectF& visible = layout->visible;
    if (visible.width() * visible.height() > double(directDrawPixels))
        return false;
    return pixelsOf(roundedPixels(visible).size()) <= stretchBudget(pixelsOf(size));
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
    return size.width() >= 1 && size.height() >= 1 &&
           pixelsOf(size) <= deck::limits::maxOutputPixels && placedThroughACopy(shape, size);
}

} // namespace cli
