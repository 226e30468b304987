#pragma once

#include <cstddef>
#include <string_view>

#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListTree.hpp"

namespace platform {

// How many arrays and dictionaries may be nested in a property list; deeper input is rejected
// (`PropertyListError::Case::tooDeep`) so that no input can exhaust the stack.
inline constexpr std::size_t kMaxPropertyListDepth = 512;

// Reads the old-style (OpenStep) text form of a property list, the form of `project.pbxproj`:
// `{ key = value; }`, `( a, b )`, quoted and bare strings, `<hex data>`, `//` and `/* */` comments,
// an optional UTF-8 byte-order mark. Gives strings, data, arrays and dictionaries; dictionary keys
// keep the order of the document, and a repeated key keeps its first position with its last value.
// Throws `PropertyListError` (with line and column) for malformed input.
PropertyList readOldStylePropertyList(std::string_view bytes);
// The same into a tree, without an allocation per value: texts without escapes point into `bytes`,
// which must outlive the tree.
PropertyListTree readOldStylePropertyListTree(std::string_view bytes);

}  // namespace platform
