#pragma once

#include "../Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QSvgRenderer;

// The renderers of each vector format. Each draws its picture stretched onto the whole of
// `image` (ARGB32 premultiplied, transparent on entry) and fails with a named cause when the
// picture cannot be read. `depth` counts pictures nested in pictures (EMF+ images, PICT
// QuickTime data) so that nesting stays bounded.
namespace deck::metafile {

Status renderEmf(const QByteArray& bytes, QImage& image, int depth = 0);
Status renderWmf(const QByteArray& bytes, QImage& image, int depth = 0);
Status renderPict(const QByteArray& bytes, QImage& image, int depth = 0);
Status renderSvg(const QByteArray& bytes, QImage& image);

// The size an SVG drawing is drawn at for an image of `size`: the size itself, or a smaller
// one when its elements together would paint more than the paint budget of that image allows.
QSize svgDrawSize(QSvgRenderer& renderer, QSize size);

// How deep pictures may nest inside pictures.
inline constexpr int maxPictureNesting = 4;
// All bitmaps one picture decodes together, in pixels.
inline constexpr qint64 maxDecodedPixelsPerPicture = 400LL * 1000 * 1000;

} // namespace deck::metafile
