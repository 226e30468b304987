#pragma once

#include <string_view>

#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListTree.hpp"

namespace platform {

// Reads a property list in any of its forms: binary (starting with "bplist"), XML (starting, after an
// optional byte-order mark and whitespace, with "<?", "<!" or "<plist"), and otherwise the old-style
// text form. Dates become seconds since 2001-01-01, integers 64-bit signed values. Binary keyed-archive
// identifiers (UIDs) become a dictionary { "CF$UID" = number }, as the XML form writes them.
// Throws `PropertyListError` for malformed input.
PropertyList readPropertyList(std::string_view bytes);
// The same into a tree; the old-style text form is read straight into it, its texts borrowed from
// `bytes`, which must outlive the tree.
PropertyListTree readPropertyListTree(std::string_view bytes);

}  // namespace platform
