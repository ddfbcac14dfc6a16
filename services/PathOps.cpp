/*
 * Two small path helpers that work on the text alone, without the file system.
 */
#include "PathOps.h"

QString FixPath(const QString& path) {
    QString result;
    result.reserve(path.size());
    for (const QChar c : path) {
        // A '/' is dropped when the text built so far already ends in one, so "//a///b" becomes
        // "/a/b".
        if (c == QLatin1Char('/') && result.endsWith(QLatin1Char('/')))
            continue;
        result += c;
    }
    return result;
}

bool ListContains(const QStringList& items, const QString& path) {
    bool found = false;
    for (const QString& item : items)
        found = found || item == path;
    return found;
}
