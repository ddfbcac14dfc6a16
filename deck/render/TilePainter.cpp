/*
 * Fills a box by repeating a picture as tiles. paintTiledPicture decodes the picture through the
 * cache at about its device size, crops it and applies its colour effects. It then derives the
 * tile size from the picture's stored resolution, the crop and the tile scale. The tile is aligned
 * to a side or to the centre of the box, offset, optionally built into a mirrored block, and set
 * as a repeating brush whose transform places one tile at the computed origin.
 */
#include "TilePainter.h"

#include "BlipEffects.h"

#include <QBrush>
#include <algorithm>
#include <cmath>

namespace deck {

namespace {

constexpr double inchesPerMetre = 0.0254;
constexpr double screenDpi = 96.0;
// Largest size a vector picture is drawn at for tiling, each way.
constexpr int largestVectorTile = 4096;
// Tiles smaller than this (box pixels) would be drawn as a smear of millions; they are not drawn.
constexpr double smallestTile = 0.5;

// Limits a crop fraction to 0..1, treating NaN and infinity as no crop.
double finiteFraction(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// Each fraction trims its own side, and the result keeps at least one pixel each way. Example: a
// 200-pixel-wide image with left 0.1 and right 0.25 keeps columns 20 to 149. An empty intersection
// or an uncropped result returns the original image.
QImage cropped(const QImage& image, const Crop& crop) {
    const double left = finiteFraction(crop.left), right = finiteFraction(crop.right);
    const double top = finiteFraction(crop.top), bottom = finiteFraction(crop.bottom);
    const int x0 = int(std::round(left * image.width()));
    const int y0 = int(std::round(top * image.height()));
    const int x1 = std::max(x0 + 1, int(std::round((1 - right) * image.width())));
    const int y1 = std::max(y0 + 1, int(std::round((1 - bottom) * image.height())));
    const QRect kept = QRect(x0, y0, x1 - x0, y1 - y0) & image.rect();
    if (kept.isEmpty() || kept == image.rect())
        return image;
    return image.copy(kept);
}

bool isVector(PictureFormat format) {
    return format == PictureFormat::Emf || format == PictureFormat::Wmf ||
           format == PictureFormat::Pict || format == PictureFormat::Svg;
}

// The picture's own size in box pixels: its pixels at its stored resolution.
QSizeF naturalSize(const QImage& image, const PictureData& picture, const QRectF& box) {
    // A vector picture has no stored resolution, so its natural size is the box itself.
    if (isVector(picture.format))
        return box.size();
    auto extent = [](int pixels, int dotsPerMetre) {
        // Dots per metre times 0.0254 gives dots per inch, and a missing value is read as 96.
        // Pixels are scaled to 96-dpi box pixels, so a 300-pixel image stored at 192 dpi is 150
        // box pixels wide.
        const double dpi = dotsPerMetre > 0 ? dotsPerMetre * inchesPerMetre : screenDpi;
        return pixels * screenDpi / (dpi > 1 ? dpi : screenDpi);
    };
    return {extent(image.width(), image.dotsPerMeterX()),
            extent(image.height(), image.dotsPerMeterY())};
}

// The picture with its mirrored copies beside and below it, where the tile flips.
QImage flippedBlock(const QImage& tile, bool flipX, bool flipY) {
    // Without flips, the tile repeats as it is.
    if (!flipX && !flipY)
        return tile;
    // With flips, the brush repeats a block of double width or height, so neighbouring tiles
    // alternate between the picture and its mirror image.
    QImage block(tile.width() * (flipX ? 2 : 1), tile.height() * (flipY ? 2 : 1),
                 QImage::Format_ARGB32_Premultiplied);
    // If the block cannot be allocated, the plain tile is used and no mirrored copies appear.
    if (block.isNull())
        return tile;
    block.fill(Qt::transparent);
    QPainter painter(&block);
    painter.drawImage(0, 0, tile);
    if (flipX)
        painter.drawImage(tile.width(), 0, tile.mirrored(true, false));
    if (flipY)
        painter.drawImage(0, tile.height(), tile.mirrored(false, true));
    if (flipX && flipY)
        painter.drawImage(tile.width(), tile.height(), tile.mirrored(true, true));
    return block;
}

// 'l' or 't' pins the tile to the low edge, 'r' or 'b' to the high edge, and anything else centres
// it. For a 30-wide tile in a box spanning 0 to 100, those give 0, 70 or 35.
double aligned(QChar side, double low, double high, double extent) {
    if (side == QLatin1Char('l') || side == QLatin1Char('t'))
        return low;
    if (side == QLatin1Char('r') || side == QLatin1Char('b'))
        return high - extent;
    return (low + high - extent) / 2;
}

} // namespace

Status paintTiledPicture(QPainter& painter, const PictureData& picture, const Crop& crop,
                         const std::vector<ColourEffect>& effects, const TileFill& tile,
                         const QRectF& box, const QTransform& toDevice, PictureCache& cache) {
    const QRectF onDevice = toDevice.mapRect(box);
    // The decode hint is the box's device size, rounded up and clamped to 1..4096 each way, so
    // vector pictures are rasterised near the size they are shown at.
    const QSize hint(std::clamp(int(std::ceil(onDevice.width())), 1, largestVectorTile),
                     std::clamp(int(std::ceil(onDevice.height())), 1, largestVectorTile));
    const Result<QImage> decoded = cache.decoded(picture, hint);
    if (!decoded.ok())
        return decoded.error();
    const QImage shown = withColourEffects(cropped(*decoded, crop), effects);
    // A null image after cropping and colour effects is reported as a lack of memory.
    if (shown.isNull())
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("there is not enough memory to tile the picture"));

    const QSizeF natural = naturalSize(*decoded, picture, box);
    // The share of the decoded picture kept after cropping, so a tile shows only the kept part at
    // the picture's natural scale.
    const double keptX = double(shown.width()) / std::max(1, decoded->width());
    const double keptY = double(shown.height()) / std::max(1, decoded->height());
    // Only the size of the scale counts here; mirroring comes from flipX and flipY.
    const double tileWidth = natural.width() * keptX * std::abs(tile.scaleX);
    const double tileHeight = natural.height() * keptY * std::abs(tile.scaleY);
    // Tiles under half a box pixel, or with a non-finite area, paint nothing and still count as
    // success.
    if (!(tileWidth >= smallestTile && tileHeight >= smallestTile) ||
        !std::isfinite(tileWidth * tileHeight))
        return Nothing{};

    // The alignment names the vertical side first ("tl", "br"), one side alone, or the centre.
    const QString alignment = tile.alignment == QLatin1String("ctr") ? QString() : tile.alignment;
    QChar vertical = QLatin1Char('c'), horizontal = QLatin1Char('c');
    // Example: "tl" sets vertical to 't' and horizontal to 'l'. "b" alone leaves horizontal
    // centred, and "ctr" was emptied above, so it leaves both centred.
    if (alignment.startsWith(QLatin1Char('t')) || alignment.startsWith(QLatin1Char('b')))
        vertical = alignment.front();
    if (alignment.endsWith(QLatin1Char('l')) || alignment.endsWith(QLatin1Char('r')))
        horizontal = alignment.back();
    // Non-finite offsets are ignored; finite ones shift the origin in box units.
    const double originX = aligned(horizontal, box.left(), box.right(), tileWidth) +
                           (std::isfinite(tile.offsetX) ? tile.offsetX : 0);
    const double originY = aligned(vertical, box.top(), box.bottom(), tileHeight) +
                           (std::isfinite(tile.offsetY) ? tile.offsetY : 0);

    const QImage block = flippedBlock(shown, tile.flipX, tile.flipY);
    QBrush brush(block);
    // Applied to points, the scale runs first and turns picture pixels into tile units, so a
    // doubled mirror block spans two tiles. The translation then puts a tile's corner at the
    // origin, and the brush repeats from there in every direction.
    brush.setTransform(
        QTransform::fromScale(tileWidth / shown.width(), tileHeight / shown.height()) *
        QTransform::fromTranslate(originX, originY));
    painter.save();
    painter.setTransform(toDevice);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // fillRect paints only inside the box, mapped through toDevice. Smooth transforms keep the
    // scaled tiles from looking blocky.
    painter.fillRect(box, brush);
    painter.restore();
    return Nothing{};
}

} // namespace deck
