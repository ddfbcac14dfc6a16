/*
 * Finds the executable's folder through Qt and derives the data and Samples folders from it by
 * fixed relative paths.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString executableFolder() {
    return QCoreApplication::applicationDirPath();
}

QString dataFolderFor(const QString& programFolder) {
    const QString installed =
        QDir::cleanPath(programFolder + QStringLiteral("/../share/slidelifter"));
    // Either test picks the installed layout, so "/usr/bin" gives "/usr/share/slidelifter" even
    // when that folder does not exist.
    if (QFileInfo(programFolder).fileName() == QStringLiteral("bin") ||
        QFileInfo(installed).isDir())
        return installed;
    return programFolder;
}

QString samplesFolderFor(const QString& programFolder) {
    return dataFolderFor(programFolder) + QStringLiteral("/Samples");
}
