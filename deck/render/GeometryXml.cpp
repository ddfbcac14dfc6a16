/*
 * Reads a geometry's guide and path lists from pugixml nodes into GeometryGuide and GeometryPath
 * values. Attribute values are kept as trimmed text, so numbers and guide names both pass through
 * unevaluated for GuideValues to resolve. readPathList threads one command counter through every
 * readPath call, so the cap applies to the list as a whole.
 */
#include "GeometryXml.h"

#include "deck/package/Xml.h"

#include <cstring>

namespace deck {

namespace {

bool is(pugi::xml_node node, const char* local) {
    return std::strcmp(package::localName(node.name()), local) == 0;
}

QString text(pugi::xml_node node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value()).trimmed();
}

void addPoint(pugi::xml_node point, GeometryCommand& command) {
    // A missing x or y attribute still pushes an empty argument, so a point always adds two.
    command.arguments.push_back(text(point, "x"));
    command.arguments.push_back(text(point, "y"));
}

GeometryPath readPath(pugi::xml_node path, std::size_t& commandCount) {
    using Kind = GeometryCommand::Kind;
    GeometryPath read;
    // A missing w or h reads as 0, which makes geometryOutline use the box's own size in EMU.
    read.width = path.attribute("w").as_double();
    read.height = path.attribute("h").as_double();
    // Anything other than "none", including a missing attribute, counts as filled.
    read.filled = text(path, "fill") != QLatin1String("none");
    for (pugi::xml_node element : path.children()) {
        // Every child counts, unknown ones included. Past the cap, the rest of this path is
        // dropped, and the raised count stops readPathList too.
        if (++commandCount > maxGeometryCommands)
            break;
        GeometryCommand command;
        if (is(element, "moveTo") || is(element, "lnTo")) {
            command.kind = is(element, "moveTo") ? Kind::MoveTo : Kind::LineTo;
            // Only the first pt child is read. A missing one gives a null node whose attributes
            // read as empty text.
            addPoint(childNamed(element, "pt"), command);
        } else if (is(element, "cubicBezTo") || is(element, "quadBezTo")) {
            command.kind = is(element, "cubicBezTo") ? Kind::CubicTo : Kind::QuadTo;
            // Every pt child is kept; PathBuilder uses only the first six or four arguments.
            for (pugi::xml_node point : element.children())
                if (is(point, "pt"))
                    addPoint(point, command);
        } else if (is(element, "arcTo")) {
            command.kind = Kind::ArcTo;
            for (const char* name : {"wR", "hR", "stAng", "swAng"})
                command.arguments.push_back(text(element, name));
        } else if (is(element, "close")) {
            command.kind = Kind::Close;
        } else {
            continue;
        }
        read.commands.push_back(std::move(command));
    }
    return read;
}

} // namespace

pugi::xml_node childNamed(pugi::xml_node node, const char* local) {
    for (pugi::xml_node child : node.children())
        if (is(child, local))
            return child;
    return {};
}

std::vector<GeometryGuide> readGuideList(pugi::xml_node list) {
    std::vector<GeometryGuide> guides;
    for (pugi::xml_node guide : list.children()) {
        if (!is(guide, "gd"))
            continue;
        // Guides past the cap are dropped.
        if (guides.size() >= maxGeometryGuides)
            break;
        guides.push_back({text(guide, "name"), text(guide, "fmla")});
    }
    return guides;
}

std::vector<GeometryPath> readPathList(pugi::xml_node list) {
    std::vector<GeometryPath> paths;
    std::size_t commandCount = 0;
    for (pugi::xml_node path : list.children()) {
        if (!is(path, "path"))
            continue;
        // readPath can leave the count one past the cap; this check then keeps later paths from
        // being read.
        if (commandCount > maxGeometryCommands)
            break;
        paths.push_back(readPath(path, commandCount));
    }
    return paths;
}

} // namespace deck
