#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace deck::package {

// The content types of a package's parts, from "[Content_Types].xml": an Override for a part name
// wins over a Default for the part's extension.
class ContentTypes {
public:
    static Result<ContentTypes> parse(const QByteArray& xml);

    // The content type of a part, empty when the package declares none.
    QString of(const QString& partName) const;

private:
    QHash<QString, QString> byExtension_; // lower-case extension
    QHash<QString, QString> byPart_;      // part key
};

} // namespace deck::package
