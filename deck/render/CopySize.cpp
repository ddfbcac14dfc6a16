/*
 * Works out the pixel size of a shape's copy from its box, rotation, outline and effects.
 * copyLayout rounds the box to whole pixels, turns it by the rotation and grows it by the outline.
 * It then asks effectMargins for the room the effects need around that. copySize calls copyLayout
 * only when hasUsableBox allows it.
 */
#include "CopySize.h"

#include "EffectPlacement.h"
#include "OutlineReach.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deck {

namespace {

constexpr double maxExtent = 1e9;

int wholePixels(double extent) {
    // Non-positive and NaN extents give 1, so a copy is never empty in either direction.
    if (!(extent > 0))
        return 1;
    return int(std::clamp(std::round(extent), 1.0, maxExtent));
}

} // namespace

double normalisedDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    double turned = std::fmod(degrees, 360.0);
    if (turned < 0)
        turned += 360.0;
    // Snapping near right angles lets turnedSize take its exact swap path: 89.9999999 becomes 90.
    for (const double right : {0.0, 90.0, 180.0, 270.0, 360.0}) {
        if (std::abs(turned - right) < 1e-6)
            return right == 360.0 ? 0.0 : right;
    }
    return turned;
}

bool hasUsableBox(const Shape& shape) {
    const QRectF& box = shape.bounds;
    return shape.hasBounds && std::isfinite(box.x()) && std::isfinite(box.y()) &&
           std::isfinite(box.width()) && std::isfinite(box.height());
}

QSize uprightSize(const Shape& shape) {
    return QSize(wholePixels(shape.bounds.width()), wholePixels(shape.bounds.height()));
}

namespace {

// The bounding size of an upright box of `upright` turned by the shape's rotation.
QSize turnedSize(const Shape& shape, QSizeF upright) {
    const double degrees = normalisedDegrees(shape.rotationDegrees);
    if (degrees == 0.0 || degrees == 180.0)
        return QSize(wholePixels(upright.width()), wholePixels(upright.height()));
    if (degrees == 90.0 || degrees == 270.0)
        return QSize(wholePixels(upright.height()), wholePixels(upright.width()));
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::abs(std::cos(radians));
    const double sine = std::abs(std::sin(radians));
    // Example: 100 by 50 turned 30 degrees gives 100 * 0.866 + 50 * 0.5 = 111.6, so 112, by 100 *
    // 0.5 + 50 * 0.866 = 93.3, so 93.
    return QSize(wholePixels(upright.width() * cosine + upright.height() * sine),
                 wholePixels(upright.width() * sine + upright.height() * cosine));
}

} // namespace

CopyLayout copyLayout(const Shape& shape) {
    const QSizeF upright(uprightSize(shape));
    const QSize bare = turnedSize(shape, upright);
    CopyLayout layout{bare, {}};
    if (const double reach = outlineReach(shape.outline); reach > 0) {
        // The growth is rounded up to an even count: a growth of 5 becomes 6, three pixels on each
        // side.
        const QSize outlined = turnedSize(shape, upright + QSizeF(2 * reach, 2 * reach));
        // Whole pixels on each side keep the picture on the pixel grid.
        layout.content += QSize(2 * int(std::ceil((outlined.width() - bare.width()) / 2.0)),
                                2 * int(std::ceil((outlined.height() - bare.height()) / 2.0)));
    }
    // Margins are measured around the outlined content, not the bare box.
    if (shape.effects.any())
        layout.effects = effectMargins(shape.effects, layout.content);
    return layout;
}

QSize copySize(const Shape& shape) {
    if (!hasUsableBox(shape))
        return {};
    return copyLayout(shape).whole();
}

} // namespace deck
