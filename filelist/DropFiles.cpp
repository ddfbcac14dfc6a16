/*
 * Routes each dropped path: folders expand through AcceptedFilesInTree, and anything else, a
 * missing path included, is appended unchanged.
 */
#include "DropFiles.h"

#include "AddFolder.h"
#include "FileListView.h"
#include "services/Services.h"

void AddDroppedPaths(Services& services, FileListView& list, const QStringList& paths) {
    for (const QString& path : paths) {
        if (IsFolder(services.fileSystem, path)) {
            for (const QString& file :
                 AcceptedFilesInTree(services.fileSystem, services.errors, path))
                list.append(file);
        } else {
            list.append(path);
        }
    }
}
