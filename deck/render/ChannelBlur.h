#pragma once

#include <QImage>

namespace deck {

// Blurs an image in place with three box passes across and three down, so that a hard edge
// spreads over about `reach` pixels on each side (close to a Gaussian). Works on every byte
// of each pixel alike, so it suits Format_Alpha8 and premultiplied 32-bit images. The cost
// does not grow with the reach. Pixels beyond the image count as transparent.
void blurImage(QImage& image, double reach);

} // namespace deck
