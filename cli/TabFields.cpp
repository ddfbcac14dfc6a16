/*
 * Keeps free text from breaking tab-separated lines by turning tabs, line feeds and carriage
 * returns into spaces.
 */
#include "TabFields.h"

namespace cli {

// Other control characters are left as they are.
QString oneField(QString text) {
    for (QChar& character : text) {
        if (character == QLatin1Char('\t') || character == QLatin1Char('\n') ||
            character == QLatin1Char('\r'))
            character = QLatin1Char(' ');
    }
    return text;
}

QString tabLine(const QStringList& fields) {
    QStringList kept;
    kept.reserve(fields.size());
    for (const QString& field : fields)
        kept.append(oneField(field));
    return kept.join(QLatin1Char('\t'));
}

} // namespace cli
