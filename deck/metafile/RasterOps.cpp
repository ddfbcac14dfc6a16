#include "RasterOps.h"

namespace deck::metafile {

void mixColorBits(QImage& below, const QImage& layer, ColorBitOp op) {
    if (below.size() != layer.size())
        return;
    below = std::move(below).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < below.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(below.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < below.width(); ++x) {
            if (qAlpha(source[x]) == 0)
                continue;
            const int alpha = qAlpha(line[x]);
            const QRgb was = alpha == 0 ? 0u : line[x] & 0xFFFFFFu;
            const QRgb color = source[x] & 0xFFFFFFu;
            QRgb mixed = 0;
            switch (op) {
            case ColorBitOp::Xor:
                mixed = was ^ color;
                break;
            case ColorBitOp::NotXor:
                mixed = ~(was ^ color) & 0xFFFFFFu;
                break;
            case ColorBitOp::InvertDestination:
                mixed = ~was & 0xFFFFFFu;
                break;
            }
            const int mixedAlpha = alpha != 0 ? alpha : (mixed == 0 ? 0 : 255);
            line[x] = mixedAlpha == 0 ? 0u : (QRgb(mixedAlpha) << 24) | mixed;
        }
    }
}

} // namespace deck::metafile
