#include "AddFolder.h"

#include "platform/FileSystem.h"

QStringList ListFilesInFolder(FileSystem& fileSystem, const QString& folder,
                              const QString& pattern) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList names;
    for (const QString& name : fileSystem.listFiles(base, pattern))
        if (fileSystem.canOpen(base + name))
            names.append(name);
    return names;
}
