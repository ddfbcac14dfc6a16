#include "DeleteFileQuiet.h"

#include "platform/FileSystem.h"

#include <QCoreApplication>

void DeleteFileQuiet(FileSystem& fileSystem, const QString& fileName) {
    QCoreApplication::processEvents();
    try {
        if (fileSystem.remove(fileName))
            return;
        // Nothing there: nothing to force (the forced deletion would make the folder writable).
        if (!fileSystem.attributes(fileName))
            return;
        fileSystem.forceRemove(fileName);
    } catch (...) {
        // Left as it is, without a word.
    }
}
