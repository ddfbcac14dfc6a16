#pragma once

#include "../Model.h"
#include "../Result.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <optional>
#include <utility>

// Where a picture goes inside its shape's box and which of its pixels show, worked out without
// the toolkit's painter: the drawer and the command line's plain pictures both place pictures
// by these.
namespace deck::picturelayout {

inline constexpr double epsilon = 1e-9;
// Largest coordinate kept when device positions are rounded to whole pixels.
inline constexpr double maxCoordinate = 1e9;

// Copies larger than this are drawn straight from the decoded picture through the painter's
// smooth transformation, not through a stretched copy of it: such a copy is as large as the
// canvas, and the decoder has already brought the picture near that size.
inline constexpr std::int64_t directDrawPixels = 16LL * 1000 * 1000;

// Pixels a stretched copy of a picture may have before it is drawn on a device of
// `devicePixels`: a few times the device, within the engine's bound on drawn pixels.
std::int64_t stretchBudget(std::int64_t devicePixels);

// The value, or 0 when it is not finite.
double finite(double value);
// A length rounded to whole pixels, at least one.
int wholePixels(double value);
// A coordinate rounded to a whole pixel, within maxCoordinate.
int roundedCoordinate(double value);

// Where the picture goes inside the box, in the box's space, and which part of it shows.
struct Layout {
    QRectF visible;   // the shown part of the picture, in box space
    QRectF whole;     // the whole picture as cropping places it, in box space
    double shownLeft; // fractions of the picture cut from each edge (never negative)
    double shownTop;
    double shownRight;
    double shownBottom;
};

Result<Layout> layOut(const Crop& crop, const FillInsets& fill, const QRectF& box);

// The pixels [first, last) of a picture `length` pixels long that show when the fractions
// given are cut from its two ends: at least one pixel.
std::pair<int, int> shownSpan(double cutBefore, double cutAfter, int length);

// The part of the decoded picture that shows, on whole source pixels.
QRect shownPixels(const Layout& layout, QSize size);

// The size the whole picture is shown at on the device, so that a raster picture is decoded no
// smaller than what shows of it. Not held to a budget: a picture cropped to a sliver is decoded
// at its own size, not upscaled.
QSize shownSize(const Layout& layout, double scaleX, double scaleY);

// The length of the whole picture whose shown part, cut as shownSpan cuts it, is `shown`
// pixels long; nothing when no length near shown / (1 - cuts) fits.
std::optional<int> wholeLengthShowing(double cutBefore, double cutAfter, int shown);

// The size a raster picture drawn upright at `drawn` pixels is decoded at: the whole
// picture's size whose shown part is exactly `drawn` (so that it is drawn as decoded), each
// direction where none fits taking `shown` (see shownSize).
QSize wholeSizeShowing(const Layout& layout, QSize drawn, QSize shown);

// The whole device pixels a rectangle on the device covers, its edges rounded: at least one
// pixel each way.
QRect roundedPixels(const QRectF& onDevice);

} // namespace deck::picturelayout
