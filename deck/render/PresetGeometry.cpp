#include "PresetGeometry.h"

#include "GeometryXml.h"

#include <QByteArray>
#include <cctype>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace deck {

namespace {

// One definition of the preset table: where its text lies, from its opening tag to the end of
// its closing one, and the geometry it gives, read the first time a shape names it.
struct Definition {
    std::string_view text;
    std::once_flag read;
    std::optional<ShapeGeometry> geometry;
};

// The table is ours and keeps every definition on lines of its own, opened as "  <name>" at the
// start of a line, so one pass over the text finds them all; each is then parsed alone, the
// first time it is needed, a small part of the cost of parsing the whole table.
using DefinitionIndex = std::unordered_map<std::string_view, Definition>;

std::unique_ptr<DefinitionIndex> indexDefinitions(std::string_view table) {
    auto index = std::make_unique<DefinitionIndex>();
    constexpr std::string_view opening = "\n  <";
    for (std::size_t at = table.find(opening); at != std::string_view::npos;
         at = table.find(opening, at + 1)) {
        const std::size_t nameStart = at + opening.size();
        std::size_t nameEnd = nameStart;
        while (nameEnd < table.size() && std::isalnum(static_cast<unsigned char>(table[nameEnd])))
            ++nameEnd;
        if (nameEnd == nameStart || nameEnd >= table.size() || table[nameEnd] != '>')
            continue;
        const std::string_view name = table.substr(nameStart, nameEnd - nameStart);
        const std::string closing = "</" + std::string(name) + ">";
        const std::size_t close = table.find(closing, nameEnd);
        if (close == std::string_view::npos)
            continue;
        const std::size_t start = at + 1;
        (*index)[name].text = table.substr(start, close + closing.size() - start);
        at = close;
    }
    return index;
}

std::optional<ShapeGeometry> readDefinition(std::string_view text, const QString& name) {
    pugi::xml_document parsed;
    if (!parsed.load_buffer(text.data(), text.size()))
        return std::nullopt;
    const pugi::xml_node definition = parsed.document_element();
    ShapeGeometry geometry;
    geometry.preset = name;
    geometry.adjustments = readGuideList(childNamed(definition, "avLst"));
    geometry.guides = readGuideList(childNamed(definition, "gdLst"));
    geometry.paths = readPathList(childNamed(definition, "pathLst"));
    return geometry;
}

// Built once per process, on the first shape that names a preset. Its keys never change and
// each definition is read under its own once-flag, so every thread reads it freely.
DefinitionIndex& presetIndex() {
    static const std::unique_ptr<DefinitionIndex> index =
        indexDefinitions(presetShapeDefinitionsXml());
    return *index;
}

} // namespace

std::optional<ShapeGeometry> presetGeometry(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    const auto found = presetIndex().find(std::string_view(wanted.constData(), wanted.size()));
    if (found == presetIndex().end())
        return std::nullopt;
    Definition& definition = found->second;
    std::call_once(definition.read,
                   [&] { definition.geometry = readDefinition(definition.text, name); });
    return definition.geometry;
}

} // namespace deck
