/*
 * Brings zip entry names and relationship targets to one part-name form, and derives from it the
 * lookup key, the relationships part and the extension. normalizePartName returns names already in
 * that form unchanged. Any other name has its percent escapes decoded, its backslashes turned into
 * slashes, and its "." and ".." segments resolved. partKey lowers the result so that lookups
 * ignore letter case.
 */
#include "PartName.h"

#include <QByteArray>
#include <QStringList>

namespace deck::package {

namespace {

QString percentDecoded(const QString& text) {
    if (!text.contains(QLatin1Char('%')))
        return text;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

bool isAbsoluteUri(const QString& target) {
    // A scheme: letters, digits, "+", "-", "." before the first ":" and before any "/".
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    // A colon at 0 is an empty scheme and -1 means no colon, so neither counts as absolute.
    if (colon <= 0)
        return false;
    const qsizetype slash = target.indexOf(QLatin1Char('/'));
    // A slash before the colon makes the colon part of a path, as in "media/a:b.png", which stays
    // relative.
    if (slash >= 0 && slash < colon)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = target.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return true;
}

// Whether the name is already in the form normalizing gives: "/" and segments, none of them
// empty, "." or "..", no backslash and no percent escape. Nearly every name is.
bool isNormalized(const QString& name) {
    if (name.size() < 2 || name.front() != QLatin1Char('/') || name.back() == QLatin1Char('/'))
        return false;
    qsizetype segmentStart = 1;
    // The end of the name is treated as a slash so that the last segment is checked too: "/a/./b"
    // fails on ".", "/a/b/.." on "..".
    for (qsizetype i = 1; i <= name.size(); ++i) {
        const bool end = i == name.size();
        const QChar c = end ? QLatin1Char('/') : name.at(i);
        if (c == QLatin1Char('%') || c == QLatin1Char('\\'))
            return false;
        if (c != QLatin1Char('/'))
            continue;
        const QStringView segment = QStringView(name).sliced(segmentStart, i - segmentStart);
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        segmentStart = i + 1;
    }
    return true;
}

} // namespace

QString normalizePartName(const QString& name) {
    if (isNormalized(name))
        return name;
    QString text = percentDecoded(name);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Skipping empty pieces drops doubled, leading and trailing slashes: "a//b/" splits into "a"
    // and "b".
    const QStringList segments = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& segment : segments) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // A ".." at the root is dropped rather than failing, so "/../a" becomes "/a".
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    if (kept.isEmpty())
        return {};
    return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

QString partKey(const QString& partName) {
    // Part names are nearly always ASCII, lowered here without the Unicode case tables.
    bool hasUpper = false;
    for (const QChar c : partName) {
        // Any non-ASCII character sends the whole name through toLower(). Otherwise only A-Z are
        // lowered, and a name without them is returned as it is.
        if (c.unicode() >= 0x80)
            return partName.toLower();
        hasUpper = hasUpper || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    if (!hasUpper)
        return partName;
    QString lowered = partName;
    for (QChar& c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
    return lowered;
}

QString resolveTarget(const QString& sourcePart, const QString& target) {
    QString path = target.trimmed();
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        path.truncate(hash);
    if (path.isEmpty() || isAbsoluteUri(path))
        return {};
    if (path.startsWith(QLatin1Char('/')))
        return normalizePartName(path);
    const qsizetype lastSlash = sourcePart.lastIndexOf(QLatin1Char('/'));
    // Example: source "/ppt/slides/slide1.xml" and target "../media/image1.png" give
    // "/ppt/slides/../media/image1.png", normalized to "/ppt/media/image1.png".
    const QString folder = lastSlash >= 0 ? sourcePart.left(lastSlash + 1) : QStringLiteral("/");
    return normalizePartName(folder + path);
}

QString relationshipsPartFor(const QString& sourcePart) {
    const QString part = normalizePartName(sourcePart);
    if (part.isEmpty())
        return QStringLiteral("/_rels/.rels");
    const qsizetype lastSlash = part.lastIndexOf(QLatin1Char('/'));
    // For "/ppt/presentation.xml" lastSlash is 4, giving "/ppt/" + "_rels/" + "presentation.xml" +
    // ".rels".
    return part.left(lastSlash + 1) + QStringLiteral("_rels/") + part.mid(lastSlash + 1) +
           QStringLiteral(".rels");
}

QString partExtension(const QString& partName) {
    const qsizetype lastSlash = partName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = partName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension.
    if (dot < 0 || dot < lastSlash)
        return {};
    return partName.mid(dot + 1).toLower();
}

} // namespace deck::package
