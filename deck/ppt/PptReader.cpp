#include "deck/Open.h"

namespace deck {

Result<Document> readPpt(const QString& path) {
    Q_UNUSED(path);
    return makeError(ErrorCause::UnsupportedFormat,
                     QStringLiteral("binary presentations are not read yet"));
}

} // namespace deck
