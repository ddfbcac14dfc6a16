/*
 * Opens the folder through QDesktopServices and, when that fails, tells from whether xdg-open is
 * on the PATH which failure to report.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

std::optional<Shell::OpenFailure> DesktopShell::openFolder(const QString& folder) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return std::nullopt;
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return OpenFailure::NoOpener;
    return OpenFailure::Refused;
}
