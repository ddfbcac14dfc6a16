/*
 * Picks a reader for a presentation file. It checks that the path is an existing regular file and
 * reads its first 8 bytes. A zip signature sends the path to readPptx, and the compound-file
 * signature sends it to readPpt. Anything else is NotAPresentation.
 */
#include "Open.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace deck {

Result<Document> openPresentation(const QString& path, const OpenOptions& options) {
    QFileInfo info(path);
    if (!info.exists())
        return makeError(ErrorCause::FileNotFound, path);
    if (info.isDir())
        return makeError(ErrorCause::NotAPresentation, path + QStringLiteral(" is a folder"));
    // Reading a fifo or a device could block for ever or never end: only regular files are read.
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is read. A failing stat is also
    // reported as not a regular file.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return makeError(ErrorCause::NotAPresentation,
                         path + QStringLiteral(" is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorCause::FileUnreadable, file.errorString());
    const QByteArray head = file.read(8);
    // Only the signature is needed here. The readers get the path, not this handle.
    file.close();
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return readPptx(path, options);
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return readPpt(path, options);
    return makeError(ErrorCause::NotAPresentation,
                     QStringLiteral("the file is neither a zip package nor a compound file"));
}

} // namespace deck
