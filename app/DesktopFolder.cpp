/*
 * Chooses the default output folder: the desktop location when it is an existing directory,
 * otherwise the home folder, otherwise the root. The result always ends in exactly one slash.
 */
#include "DesktopFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Removes every trailing slash and then adds one back, so "/home/u//" becomes "/home/u/", and "",
// "/" and "///" all give "/".
QString withOneSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || folder == QStringLiteral("/"))
        return QStringLiteral("/");
    return folder + QLatin1Char('/');
}

} // namespace

QString defaultOutputFolder(const QString& desktop, const QString& home) {
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return withOneSlash(desktop);
    if (!home.isEmpty() && QFileInfo(home).isDir())
        return withOneSlash(home);
    return QStringLiteral("/");
}

QString GetDesktopFolder() {
    return defaultOutputFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                               QDir::homePath());
}
