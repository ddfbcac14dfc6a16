#pragma once

#include "Transform.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

// Placeholders: a slide's placeholder without a position of its own takes it from the matching
// placeholder of its layout, and a layout's from its master.
namespace deck::pptx {

struct PlaceholderId {
    QString type; // as written; empty means "body"
    bool hasIndex = false;
    quint32 index = 0;
};

// The p:ph of a shape element (p:sp, p:pic, p:graphicFrame, ...), if it is a placeholder.
std::optional<PlaceholderId> placeholderOf(pugi::xml_node shapeElement);

// The placeholders of a layout or a master, with the transforms they carry.
class PlaceholderTemplates {
public:
    struct Entry {
        PlaceholderId id;
        Transform transform;
    };

    // From the top-level shapes of a p:spTree.
    static PlaceholderTemplates fromShapeTree(pugi::xml_node spTree);

    // The placeholder that one with this id inherits from: the same index (when the types agree),
    // else the same type, else for content placeholders the body placeholder.
    const Entry* match(const PlaceholderId& id) const;

private:
    std::vector<Entry> entries_;
};

// The transform a placeholder without position takes from its layout, else from the master; nullopt
// when neither gives one. Either template may be null.
std::optional<Transform> inheritedTransform(const PlaceholderId& id,
                                            const PlaceholderTemplates* layout,
                                            const PlaceholderTemplates* master);

// The non-visual properties element of a shape element ("p:nvSpPr" of a p:sp, ...).
pugi::xml_node nonVisualProperties(pugi::xml_node shapeElement);

} // namespace deck::pptx
