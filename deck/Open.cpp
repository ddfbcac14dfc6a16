#include "Open.h"

#include <QFile>
#include <QFileInfo>

namespace deck {

Result<Document> openPresentation(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return makeError(ErrorCause::FileNotFound, path);
    if (info.isDir())
        return makeError(ErrorCause::NotAPresentation, path + QStringLiteral(" is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorCause::FileUnreadable, file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return readPptx(path);
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return readPpt(path);
    return makeError(ErrorCause::NotAPresentation,
                     QStringLiteral("the file is neither a zip package nor a compound file"));
}

} // namespace deck
