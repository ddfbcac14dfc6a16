#include "MetafileFormats.h"

#include <QPainter>
#include <QSvgRenderer>

namespace deck::metafile {

Status renderSvg(const QByteArray& bytes, QImage& image) {
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
        return makeError(ErrorCause::PictureUndecodable, QStringLiteral("SVG picture unreadable"));
    // The view box is stretched onto the whole image, whatever its proportions.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
    return Nothing{};
}

} // namespace deck::metafile
