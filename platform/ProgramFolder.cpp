#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString executableFolder() {
    return QCoreApplication::applicationDirPath();
}

QString samplesFolderFor(const QString& programFolder) {
    const QString beside = programFolder + QStringLiteral("/Samples");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed =
        QDir::cleanPath(programFolder + QStringLiteral("/../share/slidelifter/Samples"));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}
