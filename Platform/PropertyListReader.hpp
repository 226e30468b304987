#pragma once

#include <string_view>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListTree.hpp"

namespace platform {

// Reads a property list in any of its forms: binary (starting with "bplist"), XML (starting, after an
// optional byte-order mark and whitespace, with "<?", "<!" or "<plist"), and otherwise the old-style
// text form. Dates become seconds since 2001-01-01, integers 64-bit signed values. Binary keyed-archive
// identifiers (UIDs) become a dictionary { "CF$UID" = number }, as the XML form writes them.
// A dictionary that repeats a key keeps it once, at its first position, with the later value, in
// every form; `onRepeatedKey` is told of each such key. Throws `PropertyListError` for malformed input.
PropertyList readPropertyList(std::string_view bytes);
PropertyList readPropertyList(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey);
// The same into a tree; the old-style text form is read straight into it, its texts borrowed from
// `bytes`, which must outlive the tree.
PropertyListTree readPropertyListTree(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey = {});

}  // namespace platform
