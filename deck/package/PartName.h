#pragma once

#include <QString>

// Part names of an OPC package: "/ppt/slides/slide1.xml". Zip entry names and relationship targets
// are both brought to this form; two names that differ only in letter case or in percent-encoding
// name the same part.
namespace deck::package {

// The part name for a zip entry name or an absolute target: leading slash, "." and ".." segments
// resolved, percent-encoding decoded. Empty when nothing is left.
QString normalizePartName(const QString& name);

// The key under which a part is looked up: the normalized name in lower case.
QString partKey(const QString& partName);

// The part a relationship target names, resolved against the part that holds the relationship
// (sourcePart "/" for the package's own relationships). A fragment is dropped. Empty when the
// target is no part of this package (an absolute URI, an empty target).
QString resolveTarget(const QString& sourcePart, const QString& target);

// "/ppt/slides/slide1.xml" -> "/ppt/slides/_rels/slide1.xml.rels"; "/" -> "/_rels/.rels".
QString relationshipsPartFor(const QString& sourcePart);

// Lower-case extension of a part name without the dot ("png"), empty if none.
QString partExtension(const QString& partName);

} // namespace deck::package
