/*
 * Implements the file system over POSIX calls, turning paths into native bytes through Qt's
 * file-name encoding. Both listings walk a folder through forEachEntry, then stat each entry,
 * links followed, to keep only files or only folders. attributes builds the attr word from lstat:
 * a link bit, one bit for the type of what the path names, a write-access bit and a leading-dot
 * hidden bit. Most other methods wrap one system call and report failure as nullopt, false, an
 * empty text or a status.
 */
#include "FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A '/' is added only when the folder lacks one, so "/" joined with "a" gives "/a", not "//a".
QString joined(const QString& folder, const QByteArray& name) {
    QString result = folder;
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result + QFile::decodeName(name);
}

// Whether the bytes of a name are the UTF-8 of a text: only then does the text lead back to
// this name and no other.
bool isTextName(const QByteArray& name, QString& text) {
    // A name whose bytes are not valid UTF-8 decodes to text that encodes back to other bytes, so
    // the comparison fails and the entry is skipped.
    text = QFile::decodeName(name);
    return QFile::encodeName(text) == name;
}

// Calls `visit(name)` for every entry of a folder except ".", "..", and names that are not
// valid UTF-8.
template <typename Visit> int forEachEntry(const QString& folder, Visit visit) {
    DIR* dir = ::opendir(native(folder).constData());
    // The errno from opendir goes back to listSubfolders, which maps it to a ListStatus; listFiles
    // ignores it and returns an empty list.
    if (!dir)
        return errno;
    while (dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        QString text;
        if (name == "." || name == ".." || !isTextName(name, text))
            continue;
        // The visitor gets the raw bytes to build the entry's path from, and the text to match and
        // list.
        visit(name, text);
    }
    ::closedir(dir);
    // Zero means only that the folder could be opened.
    return 0;
}

} // namespace

std::optional<std::uint32_t> PosixFileSystem::attributes(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray nativePath = native(path);
    struct stat info {};
    if (::lstat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    std::uint32_t word = 0;
    // The copy starts as the lstat result, so for anything but a link the type tests below read
    // that result.
    struct stat target = info;
    if (S_ISLNK(info.st_mode)) {
        word |= attr::ReparsePoint;
        // stat follows the link, so a link to a folder still gets the Directory bit: a link to a
        // folder gives ReparsePoint | Directory, 1024 + 16 = 1040.
        if (::stat(nativePath.constData(), &target) != 0)
            target = info; // a dangling link: no directory bit
    }
    // At most one type bit is set: Directory, Archive for a regular file, or System for devices,
    // pipes and sockets; a dangling link keeps S_ISLNK and gets none.
    if (S_ISDIR(target.st_mode))
        word |= attr::Directory;
    else if (S_ISREG(target.st_mode))
        word |= attr::Archive;
    else if (!S_ISLNK(target.st_mode))
        word |= attr::System;
    // access() follows links and checks the real user's rights, so ReadOnly means this user cannot
    // write the path, whatever its mode bits show.
    if (::access(nativePath.constData(), W_OK) != 0)
        word |= attr::ReadOnly;
    // Hidden is a leading dot in the last path component: "/a/.b" is hidden, "/.a/b" is not.
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1Char('.')))
        word |= attr::Hidden;
    return word;
}

QStringList PosixFileSystem::listFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    forEachEntry(folder, [&](const QByteArray& name, const QString& text) {
        struct stat info {};
        // stat follows links, so a link to a file is listed and a link to a folder is not; an
        // entry stat cannot read, such as a dangling link, is left out.
        if (::stat(native(joined(folder, name)).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            return;
        if (wildcardMatch(pattern, text))
            names.append(text);
    });
    return names;
}

FileSystem::SubfolderListing PosixFileSystem::listSubfolders(const QString& folder) {
    SubfolderListing listing;
    const int failure = forEachEntry(folder, [&](const QByteArray& name, const QString& text) {
        struct stat info {};
        if (::stat(native(joined(folder, name)).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            listing.names.append(text);
    });
    // EACCES and EPERM become PermissionDenied; ENOENT, and ENOTDIR when the path names a file,
    // become PathNotFound; any other error code becomes OtherFailure.
    if (failure == EACCES || failure == EPERM)
        listing.status = ListStatus::PermissionDenied;
    else if (failure == ENOENT || failure == ENOTDIR)
        listing.status = ListStatus::PathNotFound;
    else if (failure != 0)
        listing.status = ListStatus::OtherFailure;
    return listing;
}

std::optional<FileIdentity> PosixFileSystem::identity(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(native(path).constData(), &info) != 0)
        return std::nullopt;
    // Device and inode are read after links are followed, so two paths that reach the same folder
    // give equal identities.
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

bool PosixFileSystem::isRoot(const QString& folder) {
    // cleanPath folds repeated and trailing slashes and "." parts, so "//" and "/./" count as the
    // root too.
    return QDir::cleanPath(folder) == QStringLiteral("/");
}

QString PosixFileSystem::canonicalPath(const QString& path) {
    // QFileInfo gives an empty text when the path does not exist.
    return QFileInfo(path).canonicalFilePath();
}

bool PosixFileSystem::canOpen(const QString& path) {
    if (path.isEmpty())
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO or device; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Opening a folder read-only succeeds on POSIX, so fstat is what tells folders apart; a failed
    // fstat counts as not a folder.
    const bool isFolder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return !isFolder;
}

std::optional<QDateTime> PosixFileSystem::modificationTime(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0)
        return std::nullopt;
    // Whole seconds only: st_mtime carries no fraction.
    return QDateTime::fromSecsSinceEpoch(info.st_mtime);
}

bool PosixFileSystem::remove(const QString& path) {
    // unlink removes files and links, never folders.
    return ::unlink(native(path).constData()) == 0;
}

bool PosixFileSystem::forceRemove(const QString& path) {
    const QByteArray nativePath = native(path);
    const QString parent = QFileInfo(path).absolutePath();
    struct stat info {};
    // Removing a name needs write permission on its folder, so the parent first gets the owner's
    // write bit added to its mode, and it keeps that bit afterwards.
    if (::stat(native(parent).constData(), &info) == 0)
        ::chmod(native(parent).constData(), info.st_mode | S_IWUSR);
    ::chmod(nativePath.constData(), S_IRUSR | S_IWUSR);
    // Both chmod results are ignored and unlink alone decides the answer; the file itself was set
    // to owner read and write only.
    return ::unlink(nativePath.constData()) == 0;
}
