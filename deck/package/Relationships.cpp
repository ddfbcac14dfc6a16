/*
 * Parses a relationships part into a list kept in file order, plus an index by Id. Each internal
 * target is resolved against the source part. Type lookups match on the last path segment of the
 * type URI.
 */
#include "Relationships.h"

#include "PartName.h"
#include "Xml.h"

#include <cstring>

namespace deck::package {

Result<Relationships> Relationships::parse(const QByteArray& xml, const QString& sourcePart,
                                           const QString& relsPartName) {
    auto document = parseXml(xml, relsPartName);
    if (!document.ok())
        return document.error();
    Relationships result;
    for (pugi::xml_node node : (*document)->document_element().children()) {
        if (std::strcmp(localName(node.name()), "Relationship") != 0)
            continue;
        Relationship relationship;
        relationship.id = attributeText(node, "Id").trimmed();
        relationship.type = attributeText(node, "Type").trimmed();
        relationship.target = attributeText(node, "Target").trimmed();
        relationship.external = attributeText(node, "TargetMode")
                                    .trimmed()
                                    .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
        // External targets keep targetPart empty; internal targets that are empty or absolute URIs
        // also resolve to empty.
        if (!relationship.external)
            relationship.targetPart = resolveTarget(sourcePart, relationship.target);
        // A relationship without an Id, or one repeating an Id already seen, is skipped. The first
        // of duplicates wins, and all() holds only relationships reachable by byId.
        if (relationship.id.isEmpty() || result.byId_.contains(relationship.id))
            continue;
        // The position is taken before push_back, so it is the index of the element about to be
        // added.
        result.byId_.insert(relationship.id, result.relationships_.size());
        result.relationships_.push_back(std::move(relationship));
    }
    return result;
}

const Relationship* Relationships::byId(const QString& id) const {
    const auto found = byId_.constFind(id);
    return found == byId_.constEnd() ? nullptr : &relationships_[*found];
}

const Relationship* Relationships::firstOfType(const QString& name) const {
    for (const Relationship& relationship : relationships_)
        if (relationshipTypeIs(relationship.type, name))
            return &relationship;
    return nullptr;
}

bool relationshipTypeIs(const QString& type, const QString& name) {
    // The size check leaves at least one character before name for the slash test.
    // "…/relationships/slide" matches "slide", but a type ending "/slideLayout" does not match
    // "Layout", because the character before it is "e".
    return type.endsWith(name) && type.size() > name.size() &&
           type.at(type.size() - name.size() - 1) == QLatin1Char('/');
}

} // namespace deck::package
