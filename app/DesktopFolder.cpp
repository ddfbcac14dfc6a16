#include "DesktopFolder.h"

#include <QStandardPaths>

QString GetDesktopFolder() {
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    while (desktop.size() > 1 && desktop.endsWith(QLatin1Char('/')))
        desktop.chop(1);
    if (desktop.isEmpty() || desktop == QStringLiteral("/"))
        return QStringLiteral("/");
    return desktop + QLatin1Char('/');
}
