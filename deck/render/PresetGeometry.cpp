#include "PresetGeometry.h"

#include "GeometryXml.h"

#include <QByteArray>
#include <pugixml.hpp>

namespace deck {

std::optional<ShapeGeometry> presetGeometry(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    pugi::xml_document table;
    if (!table.load_string(presetShapeDefinitionsXml()))
        return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    const pugi::xml_node definition = table.document_element().child(wanted.constData());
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
