/*
 * Matches placeholders to the placeholders of a layout or master and gives the transform they
 * inherit. fromShapeTree records each placeholder's id and transform, in tree order. match
 * searches by index, then by type, then falls back to the body placeholder for content types.
 * inheritedTransform tries the layout first; when the layout's entry has no bounds, the master is
 * searched with that entry's id. Types are compared after normalizedType, which maps an empty type
 * to body and ctrTitle to title.
 */
#include "Placeholders.h"

#include "AlternateContent.h"

#include <cstring>

namespace deck::pptx {

namespace {

// Other types pass through unchanged, and comparison stays case-sensitive.
QString normalizedType(const QString& type) {
    if (type.isEmpty())
        return QStringLiteral("body");
    if (type == QLatin1String("ctrTitle"))
        return QStringLiteral("title");
    return type;
}

// Placeholders that hold content of the slide and inherit from the master's body.
bool isContentType(const QString& normalized) {
    static const char* const contentTypes[] = {"body",    "obj", "pic",   "tbl",     "chart",
                                               "clipArt", "dgm", "media", "subTitle"};
    for (const char* type : contentTypes)
        if (normalized == QLatin1String(type))
            return true;
    return false;
}

// "obj" and "" agree, both being content types, while "title" and "body" do not.
bool typesAgree(const QString& a, const QString& b) {
    const QString left = normalizedType(a);
    const QString right = normalizedType(b);
    return left == right || (isContentType(left) && isContentType(right));
}

// Graphic frames hold p:xfrm directly, groups hold it under p:grpSpPr, and every other element
// under p:spPr.
pugi::xml_node transformElement(pugi::xml_node shapeElement) {
    const char* name = shapeElement.name();
    if (std::strcmp(name, "p:graphicFrame") == 0)
        return shapeElement.child("p:xfrm");
    if (std::strcmp(name, "p:grpSp") == 0)
        return shapeElement.child("p:grpSpPr").child("a:xfrm");
    return shapeElement.child("p:spPr").child("a:xfrm");
}

} // namespace

// The first of these present wins; null when there is none, which placeholderOf then treats as no
// placeholder.
pugi::xml_node nonVisualProperties(pugi::xml_node shapeElement) {
    static const char* const names[] = {"p:nvSpPr",           "p:nvPicPr",   "p:nvGrpSpPr",
                                        "p:nvGraphicFramePr", "p:nvCxnSpPr", "p14:nvContentPartPr",
                                        "p:nvContentPartPr"};
    for (const char* name : names)
        if (pugi::xml_node found = shapeElement.child(name))
            return found;
    return {};
}

std::optional<PlaceholderId> placeholderOf(pugi::xml_node shapeElement) {
    const pugi::xml_node nonVisual = nonVisualProperties(shapeElement);
    pugi::xml_node ph = nonVisual.child("p:nvPr").child("p:ph");
    if (!ph)
        return std::nullopt;
    PlaceholderId id;
    id.type = QString::fromUtf8(ph.attribute("type").value()).trimmed();
    if (pugi::xml_attribute index = ph.attribute("idx")) {
        bool ok = false;
        // An idx that does not parse as an unsigned number leaves hasIndex false, so the
        // placeholder matches by type only.
        const quint32 value = QByteArray(index.value()).trimmed().toUInt(&ok);
        if (ok) {
            id.hasIndex = true;
            id.index = value;
        }
    }
    return id;
}

PlaceholderTemplates PlaceholderTemplates::fromShapeTree(pugi::xml_node spTree) {
    PlaceholderTemplates templates;
    // Entries keep tree order, so match returns the first of several that qualify.
    for (pugi::xml_node element : contentChildren(spTree)) {
        const auto id = placeholderOf(element);
        if (!id)
            continue;
        templates.entries_.push_back({*id, readTransform(transformElement(element))});
    }
    return templates;
}

// A slide placeholder {type "pic", idx 5} first seeks idx 5 with an agreeing type, then any "pic"
// entry, then the body entry. An empty type normalizes to "body", so its last two passes look for
// the same entry.
const PlaceholderTemplates::Entry* PlaceholderTemplates::match(const PlaceholderId& id) const {
    if (id.hasIndex)
        for (const Entry& entry : entries_)
            if (entry.id.hasIndex && entry.id.index == id.index &&
                typesAgree(entry.id.type, id.type))
                return &entry;
    const QString wanted = normalizedType(id.type);
    for (const Entry& entry : entries_)
        if (normalizedType(entry.id.type) == wanted)
            return &entry;
    if (isContentType(wanted))
        for (const Entry& entry : entries_)
            if (normalizedType(entry.id.type) == QLatin1String("body"))
                return &entry;
    return nullptr;
}

std::optional<Transform> inheritedTransform(const PlaceholderId& id,
                                            const PlaceholderTemplates* layout,
                                            const PlaceholderTemplates* master) {
    PlaceholderId masterKey = id;
    if (layout) {
        if (const auto* entry = layout->match(id)) {
            if (entry->transform.hasBounds)
                return entry->transform;
            // The master is then searched with the layout entry's id, which may differ from the
            // slide's in type or index.
            masterKey = entry->id;
        }
    }
    if (master) {
        // A master entry without bounds gives nullopt, as no match does.
        if (const auto* entry = master->match(masterKey); entry && entry->transform.hasBounds)
            return entry->transform;
    }
    return std::nullopt;
}

} // namespace deck::pptx
