/*
 * Resolves markup-compatibility alternates so that readers see one branch for each
 * mc:AlternateContent. chosenBranch takes the first mc:Choice whose Requires prefixes all pass
 * package::isUnderstoodPrefix, and otherwise mc:Fallback. contentChildren walks the element
 * children of a parent and splices in the children of each chosen branch, recursing through nested
 * alternates up to maxAlternateDepth. contentChild looks a name up among the direct children first
 * and only then in that flattened list.
 */
#include "AlternateContent.h"

#include "deck/package/Xml.h"

#include <QStringList>
#include <cstring>

namespace deck::pptx {

namespace {

bool requirementsMet(pugi::xml_node choice) {
    const pugi::xml_attribute required = choice.attribute("Requires");
    // A Choice with no Requires attribute, or one holding only spaces, is never taken, so the
    // search moves on to later choices or to the fallback.
    if (!required)
        return false;
    const QStringList prefixes =
        QString::fromUtf8(required.value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (prefixes.isEmpty())
        return false;
    for (const QString& prefix : prefixes)
        if (!package::isUnderstoodPrefix(prefix))
            return false;
    return true;
}

void collect(pugi::xml_node parent, int depth, std::vector<pugi::xml_node>& into) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (!isAlternateContent(child)) {
            into.push_back(child);
            continue;
        }
        // Past the depth limit the whole alternate is dropped, so neither of its branches
        // contributes any children.
        if (depth >= maxAlternateDepth)
            continue;
        if (pugi::xml_node branch = chosenBranch(child))
            collect(branch, depth + 1, into);
    }
}

} // namespace

bool isAlternateContent(pugi::xml_node node) {
    return std::strcmp(node.name(), "mc:AlternateContent") == 0;
}

pugi::xml_node chosenBranch(pugi::xml_node alternateContent) {
    for (pugi::xml_node choice : alternateContent.children("mc:Choice"))
        if (requirementsMet(choice))
            return choice;
    return fallbackBranch(alternateContent);
}

pugi::xml_node fallbackBranch(pugi::xml_node alternateContent) {
    return alternateContent.child("mc:Fallback");
}

std::vector<pugi::xml_node> contentChildren(pugi::xml_node parent) {
    std::vector<pugi::xml_node> children;
    collect(parent, 0, children);
    return children;
}

pugi::xml_node contentChild(pugi::xml_node parent, const char* name) {
    if (pugi::xml_node direct = parent.child(name))
        return direct;
    for (pugi::xml_node child : contentChildren(parent))
        if (std::strcmp(child.name(), name) == 0)
            return child;
    return {};
}

} // namespace deck::pptx
