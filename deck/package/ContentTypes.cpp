/*
 * Reads "[Content_Types].xml" into two tables: Default entries keyed by lower-case extension, and
 * Override entries keyed by part key. of() consults the override table first and the extension
 * table second.
 */
#include "ContentTypes.h"

#include "PartName.h"
#include "Xml.h"

#include <cstring>

namespace deck::package {

Result<ContentTypes> ContentTypes::parse(const QByteArray& xml) {
    auto document = parseXml(xml, QStringLiteral("[Content_Types].xml"));
    if (!document.ok())
        return document.error();
    ContentTypes types;
    for (pugi::xml_node node : (*document)->document_element().children()) {
        const char* name = localName(node.name());
        const QString contentType = attributeText(node, "ContentType").trimmed();
        if (std::strcmp(name, "Default") == 0) {
            QString extension = attributeText(node, "Extension").trimmed().toLower();
            if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            // "Extension=".PNG"" and "png" both end up under "png"; an empty key is dropped, and
            // of repeated entries the first is kept.
            if (!extension.isEmpty() && !types.byExtension_.contains(extension))
                types.byExtension_.insert(extension, contentType);
        } else if (std::strcmp(name, "Override") == 0) {
            const QString part = normalizePartName(attributeText(node, "PartName"));
            if (!part.isEmpty() && !types.byPart_.contains(partKey(part)))
                types.byPart_.insert(partKey(part), contentType);
        }
    }
    return types;
}

QString ContentTypes::of(const QString& partName) const {
    const auto overridden = byPart_.constFind(partKey(normalizePartName(partName)));
    if (overridden != byPart_.constEnd())
        return *overridden;
    // partExtension lowers its result, so "/ppt/media/Image1.PNG" finds the "png" Default; value()
    // gives an empty string when nothing matches.
    return byExtension_.value(partExtension(partName));
}

} // namespace deck::package
