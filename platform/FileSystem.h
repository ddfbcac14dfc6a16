#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Attribute bits built from lstat, with the values the scan rules compare against.
namespace attr {
inline constexpr std::uint32_t ReadOnly = 1;
inline constexpr std::uint32_t Hidden = 2;
inline constexpr std::uint32_t System = 4;
inline constexpr std::uint32_t Directory = 16;
inline constexpr std::uint32_t Archive = 32;
inline constexpr std::uint32_t ReparsePoint = 1024;
} // namespace attr

// What tells one file or folder from every other: its device and its inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file system as the program uses it. Tests substitute failures (a folder that cannot be
// listed) that root cannot produce.
class FileSystem {
public:
    // How listing the sub-folders of a folder ended.
    enum class ListStatus { Ok, PermissionDenied, PathNotFound, OtherFailure };
    struct SubfolderListing {
        QStringList names;
        ListStatus status = ListStatus::Ok;
    };

    virtual ~FileSystem() = default;

    // The attribute word of a path, or nothing when it cannot be read.
    virtual std::optional<std::uint32_t> attributes(const QString& path) = 0;
    // Names of files (not folders) in a folder matching the wildcard, in directory order. Both
    // listings leave out names that are not valid UTF-8: no text could name such a file again.
    virtual QStringList listFiles(const QString& folder, const QString& pattern) = 0;
    // Names of the sub-folders of a folder (links to folders included).
    virtual SubfolderListing listSubfolders(const QString& folder) = 0;
    // The identity of what the path names, links followed; nothing when it cannot be read.
    virtual std::optional<FileIdentity> identity(const QString& path) = 0;
    // Whether the folder is the root of the file system.
    virtual bool isRoot(const QString& folder) = 0;
    // The folder's canonical path (links resolved), or empty.
    virtual QString canonicalPath(const QString& path) = 0;
    // Whether a path that is not a folder can be opened for reading.
    virtual bool canOpen(const QString& path) = 0;
    virtual std::optional<QDateTime> modificationTime(const QString& path) = 0;
    // Plain deletion; false when it failed.
    virtual bool remove(const QString& path) = 0;
    // Deletion that first makes the file writable; false when it failed.
    virtual bool forceRemove(const QString& path) = 0;
};

// The real file system (POSIX).
class PosixFileSystem : public FileSystem {
public:
    std::optional<std::uint32_t> attributes(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    SubfolderListing listSubfolders(const QString& folder) override;
    std::optional<FileIdentity> identity(const QString& path) override;
    bool isRoot(const QString& folder) override;
    QString canonicalPath(const QString& path) override;
    bool canOpen(const QString& path) override;
    std::optional<QDateTime> modificationTime(const QString& path) override;
    bool remove(const QString& path) override;
    bool forceRemove(const QString& path) override;
};

// Case-insensitive wildcard match of a file name: '*' any run, '?' one character; "*.*"
// matches every name, with or without a dot.
bool wildcardMatch(const QString& pattern, const QString& name);
