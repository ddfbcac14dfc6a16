#include "AddFolder.h"

#include "platform/FileSystem.h"

#include <QDir>

namespace {

bool isSameOrAbove(const QString& upper, const QString& lower) {
    if (upper == lower || upper == QStringLiteral("/"))
        return true;
    return lower.size() > upper.size() && lower.startsWith(upper) &&
           lower[upper.size()] == QLatin1Char('/');
}

} // namespace

bool FolderChain::isOnOrAbove(const QString& canonicalPath) const {
    for (const FolderChain* link = this; link; link = link->parent.get())
        if (isSameOrAbove(canonicalPath, link->canonical))
            return true;
    return false;
}

FolderCollection StartFolderCollection(FileSystem& fileSystem, const QString& folderWithSlash) {
    QString canonical = fileSystem.canonicalPath(folderWithSlash);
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
    return attributes == (attr::Hidden | attr::Archive);
}
