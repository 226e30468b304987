#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "Platform/PropertyList.hpp"
#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListTree.hpp"

namespace platform {

// How many arrays and dictionaries may be nested in a property list; deeper input is rejected
// (`PropertyListError::Case::tooDeep`) so that no input can exhaust the stack.
inline constexpr std::size_t kMaxPropertyListDepth = 512;

// Told of each key that a dictionary repeats: the nesting depth of that dictionary (the root
// container is at depth 1), the key under which the dictionary stands in its parent dictionary
// (empty for the root and for an element of an array), and the key. The repeated key keeps its first
// position and takes the later value; a handler that throws stops the reading.
using RepeatedKeyHandler = std::function<void(std::size_t depth, std::string_view parentKey, std::string_view key)>;

// Reads the old-style (OpenStep) text form of a property list, the form of `project.pbxproj`:
// `{ key = value; }`, `( a, b )`, quoted and bare strings, `<hex data>`, `//` and `/* */` comments,
// an optional UTF-8 byte-order mark. Gives strings, data, arrays and dictionaries; dictionary keys
// keep the order of the document, and a repeated key keeps its first position with its last value.
// Throws `PropertyListError` (with line and column) for malformed input.
PropertyList readOldStylePropertyList(std::string_view bytes);
PropertyList readOldStylePropertyList(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey);
// The same into a tree, without an allocation per value: texts without escapes point into `bytes`,
// which must outlive the tree.
PropertyListTree readOldStylePropertyListTree(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey = {});

}  // namespace platform
