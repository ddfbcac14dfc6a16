#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace deck::package {

struct Relationship {
    QString id;
    QString type;   // the full type URI
    QString target; // as written
    // The part the target names (normalized), empty for external or unresolvable targets.
    QString targetPart;
    bool external = false; // TargetMode="External"
};

// The relationships of one source part (or of the package itself).
class Relationships {
public:
    Relationships() = default;
    // sourcePart is the part the relationships belong to ("/" for the package).
    static Result<Relationships> parse(const QByteArray& xml, const QString& sourcePart,
                                       const QString& relsPartName);

    const Relationship* byId(const QString& id) const;
    // The first relationship whose type ends in "/" + name ("slide", "officeDocument", ...), so
    // that transitional and strict type URIs are alike.
    const Relationship* firstOfType(const QString& name) const;
    const std::vector<Relationship>& all() const { return relationships_; }

private:
    std::vector<Relationship> relationships_;
    QHash<QString, std::size_t> byId_;
};

// Whether a relationship type URI names the given kind ("slideLayout", "image", ...).
bool relationshipTypeIs(const QString& type, const QString& name);

} // namespace deck::package
