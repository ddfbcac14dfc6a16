#pragma once

#include <string_view>

namespace deck::package {

// The fixed prefix for a namespace URI (transitional and strict forms alike), or an empty view when
// the engine does not know the namespace.
std::string_view fixedPrefixFor(std::string_view namespaceUri);

// Whether the engine implements the namespace that has this fixed prefix, so that a markup
// compatibility choice requiring it can be taken.
bool isImplementedPrefix(std::string_view fixedPrefix);

} // namespace deck::package
