#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class ErrorReporter;
class FileSystem;

// Limits of the folder walk: a folder path of this many bytes or more is not searched for
// sub-folders; a sub-folder name longer than the name limit is left out.
inline constexpr qsizetype maxFolderPathBytes = 4096;
inline constexpr qsizetype maxNameBytes = 255;

// The canonical paths of the folders walked to reach a collected folder, innermost first.
// Links share their tails, so a deep tree costs one link per folder.
struct FolderChain {
    QString canonical;
    std::shared_ptr<const FolderChain> parent;

    // Whether the canonical path is one of the chain's folders or lies above one of them: a
    // linked folder that resolves there leads back onto its own parents.
    bool isOnOrAbove(const QString& canonicalPath) const;
};

// One folder of a scan: its path ending in '/', and its chain of canonical parents.
struct ScanFolder {
    QString path;
    std::shared_ptr<const FolderChain> chain;
};
using FolderCollection = QList<ScanFolder>;

// A collection holding one folder, given with its trailing '/'.
FolderCollection StartFolderCollection(FileSystem& fileSystem, const QString& folderWithSlash);

// Extends the collection with the sub-folders of its folders, level by level (all levels when
// `recurse`): first the folders given, then every first-level sub-folder, then the second
// level, and so on. Left out, with everything below them: folders that are not folders any
// more, paths too long to search, unsafe or overlong names, hidden system folders, linked
// folders that lead back onto one of their own parents, and folders the walk has taken already
// (the same device and inode, reached again through a link): each folder is walked once, at
// the first path that reaches it. Only links are resolved; a plain folder's resolved path is
// its parent's and its name. A folder whose listing is denied or
// gone is removed. Lets pending events run per folder and per sub-folder. Failures of single
// steps are reported and the walk goes on.
void GetSubDirectories2016(FileSystem& fileSystem, ErrorReporter& errors, FolderCollection& folders,
                           bool recurse);

// Names of the openable files of one folder whose names match the wildcard pattern, in the
// order the folder lists them. The folder may end in '/' or not. Special files (fifos,
// devices) are left out: opening a fifo to read it would wait for a writer without end.
QStringList ListFilesInFolder(FileSystem& fileSystem, const QString& folder,
                              const QString& pattern);

// Whether the path can be opened as an existing file (not a folder). Never fails.
bool CanOpenFile(FileSystem& fileSystem, const QString& path);

// Whether the path is a fifo, a device or a socket (the system attribute), itself or through a
// link. Never fails.
bool IsSpecialFile(FileSystem& fileSystem, const QString& path);

// Whether a name holds a character that cannot stand in a path we build: a code point below
// 32, from 127 to 159, '?', or U+FFFD (a name that was not valid UTF-8).
bool HasUnsafeChars(const QString& name);

// Whether the path names an existing folder (a link to one included). Never fails.
bool IsFolder(FileSystem& fileSystem, const QString& path);

// A writable dot-file such as an office lock file: attribute word exactly hidden + archive.
bool IsHiddenArchiveOnly(std::uint32_t attributes);

// Every accepted file of a folder's whole tree, as a drop of the folder adds them: the folder's
// own files first, then each level of sub-folders (GetSubDirectories2016), each folder's files
// in the order it lists them. Left out: names beginning with '~', files that cannot be opened
// and office lock files. Paths are the folder's path joined to the names, made with FixPath.
QStringList AcceptedFilesInTree(FileSystem& fileSystem, ErrorReporter& errors,
                                const QString& folder);
