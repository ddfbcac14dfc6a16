/*
 * Hands out distinct output names for one run by keeping, under a mutex, a set of claimed keys (a
 * resolved folder plus a file name) and the folders seen.
 */
#include "RunOutputNames.h"

#include "TemporaryFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder a name lies in, resolved when it exists.
QString resolvedFolder(const QString& fileName) {
    const QFileInfo file(fileName);
    const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    // A folder that does not exist yet has no canonical path, so its cleaned absolute path is used
    // instead.
    return canonical.isEmpty() ? QDir::cleanPath(file.absolutePath()) : canonical;
}

QString key(const QString& folder, const QString& fileName) {
    return folder + QLatin1Char('/') + QFileInfo(fileName).fileName();
}

} // namespace

QString RunOutputNames::variant(const QString& fileName, int number) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // With no extension, or a name whose only dot starts it, the number goes at the end, so ".bmp"
    // becomes ".bmp (2)".
    if (dot <= slash + 1)
        dot = fileName.size();
    return fileName.left(dot) + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')') +
           fileName.mid(dot);
}

QString RunOutputNames::claim(const QString& fileName) {
    const QString folder = resolvedFolder(fileName);
    bool newFolder = false;
    QString chosen = fileName;
    {
        const std::lock_guard lock(mutex_);
        if (!folders_.contains(folder)) {
            folders_.insert(folder);
            newFolder = true;
        }
        for (int number = 2; claimed_.contains(key(folder, chosen)); ++number)
            chosen = variant(fileName, number);
        claimed_.insert(key(folder, chosen));
    }
    // Stale temporaries are removed after the lock is released, so other threads are not held up
    // by file removal.
    if (newFolder)
        removeStaleTemporaries(folder);
    return chosen;
}

void RunOutputNames::release(const QString& fileName) {
    const QString folder = resolvedFolder(fileName);
    const std::lock_guard lock(mutex_);
    claimed_.remove(key(folder, fileName));
}
