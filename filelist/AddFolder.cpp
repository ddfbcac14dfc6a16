/*
 * Builds folder scans and filters their files. A scan starts as one ScanFolder whose FolderChain
 * holds the folder's canonical path. The walk adds sub-folders whose chains extend their parent's,
 * and isOnOrAbove tests a candidate against every link of a chain. The file tests catch any
 * exception from FileSystem and answer false, so callers can use them in loops without guards.
 * AcceptedFilesInTree ties these together for a dropped folder.
 */
#include "AddFolder.h"

#include "platform/FileSystem.h"
#include "services/PathOps.h"

#include <QDir>

namespace {

// For example, upper "/a/b" covers "/a/b" and "/a/b/c" but not "/a/bc", since the character after
// the prefix must be '/'. The root covers every path.
bool isSameOrAbove(const QString& upper, const QString& lower) {
    if (upper == lower || upper == QStringLiteral("/"))
        return true;
    return lower.size() > upper.size() && lower.startsWith(upper) &&
           lower[upper.size()] == QLatin1Char('/');
}

} // namespace

bool FolderChain::isOnOrAbove(const QString& canonicalPath) const {
    // Walks from this link through each parent until a null parent, so the cost grows with the
    // depth of the chain.
    for (const FolderChain* link = this; link; link = link->parent.get())
        if (isSameOrAbove(canonicalPath, link->canonical))
            return true;
    return false;
}

FolderCollection StartFolderCollection(FileSystem& fileSystem, const QString& folderWithSlash) {
    QString canonical = fileSystem.canonicalPath(folderWithSlash);
    // A path that cannot be resolved falls back to its cleaned form, so the first link still holds
    // a path.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(folderWithSlash);
    return {ScanFolder{folderWithSlash,
                       std::make_shared<const FolderChain>(FolderChain{canonical, nullptr})}};
}

QStringList ListFilesInFolder(FileSystem& fileSystem, const QString& folder,
                              const QString& pattern) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList names;
    for (const QString& name : fileSystem.listFiles(base, pattern))
        if (CanOpenFile(fileSystem, base + name) && !IsSpecialFile(fileSystem, base + name))
            names.append(name);
    return names;
}

bool IsSpecialFile(FileSystem& fileSystem, const QString& path) {
    try {
        const std::optional<std::uint32_t> attributes = fileSystem.attributes(path);
        // Missing attributes or a thrown failure both answer false, so such a file is kept.
        return attributes && (*attributes & attr::System) != 0;
    } catch (...) {
        return false;
    }
}

bool CanOpenFile(FileSystem& fileSystem, const QString& path) {
    try {
        return fileSystem.canOpen(path);
    } catch (...) {
        return false;
    }
}

bool HasUnsafeChars(const QString& name) {
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is tested as one code
    // point.
    for (const char32_t code : QStringView(name).toUcs4()) {
        if (code < 32 || (code >= 127 && code <= 159) || code == U'?' || code == 0xFFFD)
            return true;
    }
    return false;
}

bool IsFolder(FileSystem& fileSystem, const QString& path) {
    try {
        const std::optional<std::uint32_t> attributes = fileSystem.attributes(path);
        return attributes && (*attributes & attr::Directory) != 0;
    } catch (...) {
        return false;
    }
}

bool IsHiddenArchiveOnly(std::uint32_t attributes) {
    // Exact equality: any further attribute bit makes it an ordinary file that is kept.
    return attributes == (attr::Hidden | attr::Archive);
}

QStringList AcceptedFilesInTree(FileSystem& fileSystem, ErrorReporter& errors,
                                const QString& folder) {
    // The given folder comes first in the collection and the walk appends the levels after it,
    // which gives the folder's own files first.
    FolderCollection tree = StartFolderCollection(fileSystem, folder + QLatin1Char('/'));
    GetSubDirectories2016(fileSystem, errors, tree, true);
    QStringList accepted;
    for (const ScanFolder& entry : tree) {
        // Every scan path ends in '/'; chopped(1) removes it before names are joined.
        const QString path = entry.path.chopped(1);
        for (const QString& name : ListFilesInFolder(fileSystem, path, QStringLiteral("*.*"))) {
            if (name.startsWith(QLatin1Char('~')))
                continue;
            const QString joined = path + QLatin1Char('/') + name;
            if (!CanOpenFile(fileSystem, joined))
                continue;
            // A file whose attributes cannot be read any more is not a lock file: it is kept.
            const std::optional<std::uint32_t> attributes = fileSystem.attributes(joined);
            if (attributes && IsHiddenArchiveOnly(*attributes))
                continue;
            accepted.append(FixPath(joined));
        }
    }
    return accepted;
}
