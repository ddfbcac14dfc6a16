#pragma once

#include <string_view>

namespace deck::package {

// The fixed prefix for a namespace URI (transitional and strict forms alike), or an empty view when
// the engine does not know the namespace.
std::string_view fixedPrefixFor(std::string_view namespaceUri);

} // namespace deck::package
