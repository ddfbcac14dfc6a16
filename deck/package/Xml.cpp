#include "Xml.h"

#include "XmlNamespaces.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deck::package {

namespace {

constexpr std::string_view unknownPrefix = "?";

// Each element costs the parsed tree some 60 bytes beyond its text. Real parts have well under
// a million of them; a part of nothing but tiny elements is refused before it fills memory.
constexpr qsizetype maxMarkupCount = 2 * 1000 * 1000;

// The prefixes in scope while walking the tree: each declaration pushes the fixed prefix of its
// namespace, leaving its element pops it again. A part binds a handful of prefixes, so they are
// kept in a short list that lookups walk without allocating.
class PrefixScopes {
public:
    void declare(int depth, std::string_view prefix, std::string_view uri) {
        std::string_view fixed = fixedPrefixFor(uri);
        if (fixed.empty())
            fixed = unknownPrefix;
        std::size_t index = indexOf(prefix);
        if (index == bindings_.size())
            bindings_.push_back(Binding{std::string(prefix), {}});
        bindings_[index].fixed.emplace_back(fixed);
        declared_.push_back({depth, index});
    }

    void leave(int depth) {
        while (!declared_.empty() && declared_.back().depth == depth) {
            bindings_[declared_.back().binding].fixed.pop_back();
            declared_.pop_back();
        }
    }

    // The fixed prefix for a prefix written in the file; "" stays "" when no default namespace is
    // declared.
    std::string_view fixedFor(std::string_view prefix) const {
        const std::size_t index = indexOf(prefix);
        if (index == bindings_.size() || bindings_[index].fixed.empty())
            return prefix.empty() ? std::string_view() : unknownPrefix;
        return bindings_[index].fixed.back();
    }

private:
    struct Binding {
        std::string prefix;
        std::vector<std::string> fixed; // innermost last
    };
    struct Declaration {
        int depth;
        std::size_t binding;
    };

    // The binding of the prefix, or the end of the list when it has none.
    std::size_t indexOf(std::string_view prefix) const {
        std::size_t index = 0;
        while (index < bindings_.size() && bindings_[index].prefix != prefix)
            ++index;
        return index;
    }

    std::vector<Binding> bindings_;
    std::vector<Declaration> declared_;
};

std::string fixedName(const PrefixScopes& scopes, std::string_view name, bool isAttribute) {
    const std::size_t colon = name.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    // Unprefixed attributes belong to no namespace; "xml:" is bound by XML itself.
    if ((isAttribute && prefix.empty()) || prefix == "xml")
        return std::string(name);
    const std::string_view fixed = scopes.fixedFor(prefix);
    if (fixed.empty())
        return std::string(local);
    std::string result(fixed);
    result += ':';
    result += local;
    return result;
}

// "a14 p14" -> the fixed prefixes of those declarations, unknown ones as "?".
std::string fixedRequires(const PrefixScopes& scopes, std::string_view required) {
    std::string result;
    std::size_t start = 0;
    while (start < required.size()) {
        std::size_t end = required.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos)
            end = required.size();
        if (end > start) {
            const std::string_view prefix = required.substr(start, end - start);
            std::string_view fixed = scopes.fixedFor(prefix);
            if (fixed.empty())
                fixed = unknownPrefix;
            if (!result.empty())
                result += ' ';
            result += fixed;
        }
        start = end + 1;
    }
    return result;
}

// Gives an element or attribute its fixed name. Most names already carry the fixed prefix
// (files are written with the usual ones), and those are left as they are: renaming allocates.
template <typename Named> void fixName(Named named, const PrefixScopes& scopes, bool isAttribute) {
    const std::string_view name = named.name();
    const std::size_t colon = name.find(':');
    if (isAttribute && colon == std::string_view::npos)
        return;
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    if (prefix == "xml" || scopes.fixedFor(prefix) == prefix)
        return;
    named.set_name(fixedName(scopes, name, isAttribute).c_str());
}

// "xmlns" gives "", "xmlns:a" gives "a"; any other name nothing.
std::optional<std::string_view> declaredPrefix(const char* name) {
    if (name[0] != 'x' || std::strncmp(name, "xmlns", 5) != 0)
        return std::nullopt;
    if (name[5] == '\0')
        return std::string_view();
    if (name[5] == ':')
        return std::string_view(name + 6);
    return std::nullopt;
}

void enter(pugi::xml_node node, int depth, PrefixScopes& scopes) {
    // The element's declarations bind its own name and attributes too, so they are taken first;
    // the attributes are walked again only when one has a prefix to fix, which few have.
    bool prefixedAttributes = false;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (const auto prefix = declaredPrefix(name))
            scopes.declare(depth, *prefix, attribute.value());
        else if (std::strchr(name, ':'))
            prefixedAttributes = true;
    }
    fixName(node, scopes, false);
    if (prefixedAttributes)
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            if (!declaredPrefix(attribute.name()))
                fixName(attribute, scopes, true);
    const char* name = node.name();
    if (name[0] == 'm' && std::strcmp(name, "mc:Choice") == 0) {
        pugi::xml_attribute required = node.attribute("Requires");
        if (required)
            required.set_value(fixedRequires(scopes, required.value()).c_str());
    }
}

pugi::xml_node firstChildElement(pugi::xml_node node) {
    pugi::xml_node child = node.first_child();
    while (child && child.type() != pugi::node_element)
        child = child.next_sibling();
    return child;
}

pugi::xml_node nextSiblingElement(pugi::xml_node node) {
    pugi::xml_node sibling = node.next_sibling();
    while (sibling && sibling.type() != pugi::node_element)
        sibling = sibling.next_sibling();
    return sibling;
}

// Walks the elements in document order without recursion, so that deep nesting in a hostile part
// cannot exhaust the stack.
void fixPrefixes(XmlDocument& document) {
    PrefixScopes scopes;
    pugi::xml_node node = document.document_element();
    int depth = 0;
    while (node) {
        enter(node, depth, scopes);
        if (pugi::xml_node child = firstChildElement(node)) {
            node = child;
            ++depth;
            continue;
        }
        while (node) {
            scopes.leave(depth);
            if (pugi::xml_node sibling = nextSiblingElement(node)) {
                node = sibling;
                break;
            }
            node = node.parent();
            --depth;
            if (depth < 0 || node.type() != pugi::node_element)
                return;
        }
    }
}

} // namespace

Result<std::unique_ptr<XmlDocument>> parseXml(const QByteArray& bytes, const QString& partName) {
    // Each element takes at least one byte, so only a part of more bytes than the bound can
    // pass it.
    if (bytes.size() > maxMarkupCount &&
        std::count(bytes.cbegin(), bytes.cend(), '<') > maxMarkupCount)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1 has more than %2 XML elements")
                             .arg(partName, QString::number(maxMarkupCount)));
    auto document = std::make_unique<XmlDocument>();
    const pugi::xml_parse_result parsed = document->load_buffer(
        bytes.constData(), std::size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("%1 is not well-formed XML (%2 at byte %3)")
                             .arg(partName, QString::fromUtf8(parsed.description()),
                                  QString::number(parsed.offset)));
    if (!document->document_element())
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("%1 has no XML element").arg(partName));
    fixPrefixes(*document);
    return document;
}

const char* localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isUnderstoodPrefix(const QString& prefix) {
    return isImplementedPrefix(prefix.toStdString());
}

QString attributeText(pugi::xml_node node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace deck::package
