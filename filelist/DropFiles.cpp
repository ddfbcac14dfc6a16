#include "DropFiles.h"

#include "AddFolder.h"
#include "FileListView.h"
#include "platform/FileSystem.h"
#include "services/PathOps.h"
#include "services/Services.h"

namespace {

void addFolderTree(Services& services, FileListView& list, const QString& droppedFolder) {
    FileSystem& fileSystem = services.fileSystem;
    FolderCollection tree = StartFolderCollection(fileSystem, droppedFolder + QLatin1Char('/'));
    GetSubDirectories2016(fileSystem, services.errors, tree, true);
    for (const ScanFolder& entry : tree) {
        const QString folder = entry.path.chopped(1);
        for (const QString& name : ListFilesInFolder(fileSystem, folder, QStringLiteral("*.*"))) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString joined = folder + QLatin1Char('/') + name;
            if (!CanOpenFile(fileSystem, joined))
                continue;
            // A file whose attributes cannot be read any more is not a lock file: it is kept.
            const std::optional<std::uint32_t> attributes = fileSystem.attributes(joined);
            if (attributes && IsHiddenArchiveOnly(*attributes))
                continue;
            list.append(FixPath(joined));
        }
    }
}

} // namespace

void AddDroppedPaths(Services& services, FileListView& list, const QStringList& paths) {
    for (const QString& path : paths) {
        if (IsFolder(services.fileSystem, path))
            addFolderTree(services, list, path);
        else
            list.append(path);
    }
}
