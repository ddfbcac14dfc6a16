// GetSubDirectories2016: the level-by-level folder walk shared by the folder scan and drops.
#include "AddFolder.h"
#include "platform/FileSystem.h"
#include "services/ErrorReport.h"

#include <QCoreApplication>
#include <QFile>
#include <unordered_set>
#include <vector>

namespace {

// Hidden system folders (such as a volume's recycle bin), plain or linked, are not entered.
constexpr std::uint32_t hiddenSystemFolder = attr::Directory | attr::System | attr::Hidden;
constexpr std::uint32_t hiddenSystemLinkedFolder = hiddenSystemFolder | attr::ReparsePoint;

qsizetype byteLength(const QString& text) {
    return QFile::encodeName(text).size();
}

// The folder path without its trailing '/', the root staying "/".
QString withoutTrailingSlash(const QString& folder) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool isListable(FileSystem& fileSystem, const QString& folder,
                const std::optional<std::uint32_t>& attributes) {
    if (fileSystem.isRoot(folder))
        return true;
    return attributes && *attributes != hiddenSystemFolder &&
           *attributes != hiddenSystemLinkedFolder;
}

bool isUsableName(const QString& name) {
    return byteLength(name) <= maxNameBytes && !HasUnsafeChars(name) &&
           !name.contains(QLatin1Char('?')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

qsizetype indexOfPath(const FolderCollection& folders, const QString& path) {
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (folders[i].path == path)
            return i;
    return -1;
}

struct IdentityHash {
    std::size_t operator()(const FileIdentity& identity) const {
        return std::hash<std::uint64_t>()(identity.inode) ^
               (std::hash<std::uint64_t>()(identity.device) << 1);
    }
};

// The folders one scan has taken, by identity: a folder reached again (through a link) is not
// walked twice, however the links between folders run.
using TakenFolders = std::unordered_set<FileIdentity, IdentityHash>;

// Whether a folder is new to the scan; it counts as taken from now on. A folder whose identity
// cannot be read is not taken.
bool takeFolder(FileSystem& fileSystem, TakenFolders& taken, const QString& path) {
    const std::optional<FileIdentity> identity = fileSystem.identity(path);
    return identity && taken.insert(*identity).second;
}

// The resolved path of a sub-folder. Only a link is resolved; a plain folder lies where its
// parent's resolved path and its name say.
QString resolvedSubfolder(FileSystem& fileSystem, const ScanFolder& parent, const QString& name,
                          const QString& path) {
    const std::optional<std::uint32_t> attributes = fileSystem.attributes(path);
    if ((attributes && (*attributes & attr::ReparsePoint)) || !parent.chain)
        return fileSystem.canonicalPath(path);
    const QString& above = parent.chain->canonical;
    return above.endsWith(QLatin1Char('/')) ? above + name : above + QLatin1Char('/') + name;
}

FileSystem::SubfolderListing listSubfolders(FileSystem& fileSystem, const QString& folder) {
    try {
        return fileSystem.listSubfolders(folder);
    } catch (...) {
        return FileSystem::SubfolderListing{{}, FileSystem::ListStatus::OtherFailure};
    }
}

// Lists the sub-folders of every folder of one level, in order, and returns them as the next
// level. A folder whose listing is denied or gone is removed from `level`.
FolderCollection listLevel(FileSystem& fileSystem, GuardedHandler& handler, TakenFolders& taken,
                           FolderCollection& level) {
    FolderCollection found;
    qsizetype index = 0;
    while (index < level.size()) {
        const ScanFolder folder = level[index];
        bool removed = false;
        [&] {
            if (!handler.test(108, [&] { return IsFolder(fileSystem, folder.path); }))
                return;
            if (handler.test(110, [&] { return byteLength(folder.path) >= maxFolderPathBytes; }))
                return;
            std::optional<std::uint32_t> attributes;
            handler.step(112, [&] {
                attributes = fileSystem.attributes(withoutTrailingSlash(folder.path));
            });
            handler.step(114, [] { QCoreApplication::processEvents(); });
            if (!handler.test(116, [&] { return isListable(fileSystem, folder.path, attributes); }))
                return;
            const FileSystem::SubfolderListing listing = listSubfolders(fileSystem, folder.path);
            if (listing.status == FileSystem::ListStatus::PermissionDenied ||
                listing.status == FileSystem::ListStatus::PathNotFound) {
                // (138..148) Drop the folder, and so everything below it.
                const qsizetype at = indexOfPath(level, folder.path);
                if (at >= 0) {
                    level.removeAt(at);
                    removed = at <= index;
                }
                return;
            }
            for (const QString& listed : listing.names) {
                handler.step(120, [] { QCoreApplication::processEvents(); });
                QString name;
                handler.step(122, [&] { name = listed; });
                if (!handler.test(124, [&] { return isUsableName(name); }))
                    continue;
                handler.step(132, [&] {
                    const QString path = folder.path + name + QLatin1Char('/');
                    const QString plainPath = withoutTrailingSlash(path);
                    // A linked folder that resolves onto this folder or one above it would
                    // walk the same files again, without end; one that leads to a folder
                    // this scan has taken already would walk them a second time.
                    const QString canonical =
                        resolvedSubfolder(fileSystem, folder, name, plainPath);
                    if (canonical.isEmpty() ||
                        (folder.chain && folder.chain->isOnOrAbove(canonical)) ||
                        !takeFolder(fileSystem, taken, plainPath))
                        return;
                    found.append(ScanFolder{path, std::make_shared<const FolderChain>(
                                                      FolderChain{canonical, folder.chain})});
                });
            }
        }();
        if (!removed)
            ++index;
    }
    return found;
}

} // namespace

void GetSubDirectories2016(FileSystem& fileSystem, ErrorReporter& errors, FolderCollection& folders,
                           bool recurse) {
    GuardedHandler handler(errors, location::GetSubDirectories);
    TakenFolders taken;
    for (const ScanFolder& folder : folders)
        takeFolder(fileSystem, taken, withoutTrailingSlash(folder.path));
    std::vector<FolderCollection> levels;
    levels.push_back(listLevel(fileSystem, handler, taken, folders));
    while (recurse && !levels.back().isEmpty()) {
        FolderCollection next = listLevel(fileSystem, handler, taken, levels.back());
        levels.push_back(std::move(next));
    }
    for (const FolderCollection& level : levels) {
        for (const ScanFolder& folder : level) {
            if (!handler.test(154, [&] { return IsFolder(fileSystem, folder.path); }))
                continue;
            handler.step(156, [] { QCoreApplication::processEvents(); });
            std::optional<std::uint32_t> attributes;
            handler.step(158, [&] {
                attributes = fileSystem.attributes(withoutTrailingSlash(folder.path));
            });
            if (handler.test(158, [&] { return isListable(fileSystem, folder.path, attributes); }))
                handler.step(160, [&] { folders.append(folder); });
        }
    }
}
