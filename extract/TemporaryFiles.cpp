/*
 * Names the temporary files that writers create beside their targets, and cleans up those left by
 * processes that no longer run. temporaryFileName builds a name from the fixed prefix, the process
 * id, a random base-36 number and the suffix. isTemporaryFileName parses that form back and yields
 * the id. removeStaleTemporaries lists a folder and keeps every name whose id is this process or a
 * running one. It unlinks the rest, but only when they are regular files.
 */
#include "TemporaryFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray prefix = QByteArrayLiteral(".slidelifter-");
const QByteArray suffix = QByteArrayLiteral(".tmp");

bool allDigits(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Only lowercase letters count, which matches the digits QString::number(…, 36) produces.
bool allBase36(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Whether a process of that id runs on this machine (one we may not signal runs too).
bool processRuns(long long processId) {
    // Ids outside 1..0x7fffffff count as not running, because kill with 0 or a negative id
    // addresses process groups and a larger value does not fit pid_t.
    if (processId <= 0 || processId > 0x7fffffff)
        return false;
    // Signal 0 only checks: success, or any error other than ESRCH (such as EPERM), means the
    // process exists.
    return ::kill(pid_t(processId), 0) == 0 || errno != ESRCH;
}

} // namespace

QString temporaryFileName(const QString& folder) {
    // The root "/" already ends in '/', so it is not doubled.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return base + QString::fromLatin1(prefix) + QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate64(), 36) +
           QString::fromLatin1(suffix);
}

bool isTemporaryFileName(const QByteArray& name, long long& processId) {
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    const qsizetype dash = middle.indexOf('-');
    // indexOf finds the first dash, so the id part never holds one. For example,
    // ".slidelifter-4711-k2x9.tmp" gives middle "4711-k2x9" and id 4711.
    if (dash < 0 || !allDigits(middle.left(dash)) || !allBase36(middle.mid(dash + 1)))
        return false;
    bool isNumber = false;
    // An id too long for long long fails toLongLong, so the name is not taken as ours.
    processId = middle.left(dash).toLongLong(&isNumber);
    return isNumber;
}

int removeStaleTemporaries(const QString& folder) {
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(nativeFolder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        long long processId = 0;
        if (!isTemporaryFileName(name, processId) || processId == ::getpid() ||
            processRuns(processId))
            continue;
        struct stat info {};
        // Links are not followed, so a link or folder named like ours is skipped rather than its
        // target removed.
        if (::fstatat(::dirfd(dir), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
