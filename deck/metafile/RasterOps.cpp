/*
 * Mixes a drawn layer into the picture below it one pixel at a time, using a GDI-style colour-bit
 * operation, and updates a whole-picture mask in step so that pixels turned opaque from
 * transparency can become transparent again.
 */
#include "RasterOps.h"

namespace deck::metafile {

namespace {

QRgb mixed(QRgb below, QRgb drawn, ColorBitOp op) {
    switch (op) {
    case ColorBitOp::Xor:
        return below ^ drawn;
    case ColorBitOp::NotXor:
        // Masking to 24 bits keeps the inversion out of the alpha byte, which the caller sets
        // itself.
        return ~(below ^ drawn) & 0xFFFFFFu;
    case ColorBitOp::InvertDestination:
        return ~below & 0xFFFFFFu;
    }
    return below;
}

} // namespace

void mixColorBits(QImage& below, const QImage& layer, ColorBitOp op, QImage& fromNothing,
                  QPoint origin) {
    // On a size mismatch, a mask that is not 8-bit grayscale, or a region outside the mask, it
    // returns and changes nothing.
    if (below.size() != layer.size() || fromNothing.format() != QImage::Format_Grayscale8 ||
        !fromNothing.rect().contains(QRect(origin, below.size())))
        return;
    below = std::move(below).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < below.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(below.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* marks = fromNothing.scanLine(origin.y() + y) + origin.x();
        for (int x = 0; x < below.width(); ++x) {
            if (qAlpha(source[x]) == 0)
                continue;
            const int alpha = qAlpha(line[x]);
            // A pixel marked by an earlier mix still counts as having nothing below, even though
            // it is now opaque.
            const bool nothingBelow = alpha == 0 || marks[x] != 0;
            const QRgb color =
                mixed(alpha == 0 ? 0u : line[x] & 0xFFFFFFu, source[x] & 0xFFFFFFu, op);
            // For example, xor red onto a transparent pixel and it becomes opaque red, marked 1;
            // xor red again and it returns to 0 while marked, so it goes transparent.
            if (nothingBelow && color == 0) {
                line[x] = 0;
                marks[x] = 0;
            } else {
                // A pixel that was transparent becomes fully opaque, while any other keeps its
                // alpha.
                line[x] = (QRgb(alpha == 0 ? 255 : alpha) << 24) | color;
                marks[x] = nothingBelow ? 1 : 0;
            }
        }
    }
}

} // namespace deck::metafile
