#include "PresetGeometry.h"

#include "GeometryXml.h"

#include <QByteArray>
#include <pugixml.hpp>

namespace deck {

namespace {

// The preset table parsed once per process, on the first shape that names a preset; it never
// changes afterwards, so every thread reads it freely.
const pugi::xml_document& presetTable() {
    static const pugi::xml_document table = [] {
        pugi::xml_document parsed;
        if (!parsed.load_string(presetShapeDefinitionsXml()))
            parsed.reset();
        return parsed;
    }();
    return table;
}

} // namespace

std::optional<ShapeGeometry> presetGeometry(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    const pugi::xml_node definition = presetTable().document_element().child(wanted.constData());
    if (!definition)
        return std::nullopt;
    ShapeGeometry geometry;
    geometry.preset = name;
    geometry.adjustments = readGuideList(childNamed(definition, "avLst"));
    geometry.guides = readGuideList(childNamed(definition, "gdLst"));
    geometry.paths = readPathList(childNamed(definition, "pathLst"));
    return geometry;
}

} // namespace deck
