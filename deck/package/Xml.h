#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

// XML parts of an OOXML package, parsed with pugixml. Element and attribute names are rewritten
// once after parsing to fixed prefixes chosen by namespace ("p:", "a:", "r:", "mc:", "p14:",
// "asvg:", ...), whatever prefixes the file declared, so that readers can ask for "p:spTree"
// directly. Names in namespaces the engine does not know get the prefix "?", which no reader asks
// for. In mc:Choice/@Requires the listed prefixes are rewritten the same way.
namespace deck::package {

using XmlDocument = pugi::xml_document;

// Parses an XML part. A part that is not well-formed XML is Damaged.
Result<std::unique_ptr<XmlDocument>> parseXml(const QByteArray& bytes, const QString& partName);

// The local part of a name: "p:sp" -> "sp".
const char* localName(const char* name);

// Whether the fixed prefix names a namespace the engine implements, as a markup compatibility
// choice requires it; an undeclared or unknown prefix ("?") is none.
bool isUnderstoodPrefix(const QString& prefix);

// Helpers for attributes.
QString attributeText(pugi::xml_node node, const char* name);

} // namespace deck::package
