/*
 * Picks the font family to draw a metafile face name with. A face that is installed, or that is
 * one of the listed aliased names, is kept as given. Any other face falls back to one of three
 * Liberation families, chosen by the family and pitch bits and by words in the name.
 */
#include "FontFamilies.h"

#include <QFontDatabase>

namespace deck::metafile {

namespace {

// Matches whole words or parts of words anywhere in the name, ignoring case, so "CourierPS" counts
// as containing "Courier".
bool nameHasAny(const QString& name, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString fontFamilyFor(const QString& faceName, int pitchAndFamily) {
    const QString face = faceName.trimmed();
    // An empty name skips the database lookup and matches no alias, so only the two bit fields can
    // choose its family.
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    static constexpr const char* aliased[] = {
        "Arial", "Helvetica", "Times New Roman", "Times", "Courier New", "Courier", "Symbol"};
    for (const char* name : aliased)
        if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return face;
    // Only the high nibble holds the family. For example, 0x31 gives family 0x30, which picks the
    // monospaced family, as would its low pitch bits of 1.
    const int family = pitchAndFamily & 0xF0;
    if (family == 0x30 || (pitchAndFamily & 3) == 1 ||
        nameHasAny(face, {"Courier", "Mono", "Consolas", "Console", "Typewriter", "Monaco"}))
        return QStringLiteral("Liberation Mono");
    if (family == 0x10 || nameHasAny(face, {"Times", "Roman", "Serif", "Georgia", "Garamond",
                                            "Cambria", "Book", "Palatino", "Century", "New York"}))
        return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

} // namespace deck::metafile
