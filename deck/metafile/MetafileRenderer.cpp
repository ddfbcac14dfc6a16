#include "MetafileRenderer.h"

namespace deck {

Result<QImage> renderVectorPicture(const PictureData& picture, QSize size) {
    Q_UNUSED(size);
    return makeError(ErrorCause::NothingToDraw,
                     QStringLiteral("%1 pictures cannot be drawn yet").arg(formatName(picture.format)));
}

} // namespace deck
