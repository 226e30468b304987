#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"

namespace tessel {

// The file at the path read as a property list (XML, binary or old-style text) whose root is a
// dictionary; none when the file cannot be read or parsed, or its root is not a dictionary.
std::optional<platform::PlistDictionary> loadPlist(const std::string& path);

// The property list in a file, in any of its forms. Throws the file's read error, and
// platform::PropertyListError naming the file (with line and column in the old-style text form).
platform::PropertyList readPropertyListDocument(const platform::FilePath& path);

// A document of the bundle as an XML property list. A text or key it cannot hold throws
// TesselWritingError::invalidText naming the document's kind and the key.
std::string writePropertyListDocument(const platform::PropertyList& value, std::string_view kind);
// Refuses, at load, a document read as a property list whose texts or keys the XML form cannot hold
// (the reader takes bytes that are no UTF-8 and control characters as they are): throws
// DecodingError::dataCorrupted naming the document's kind and the innermost key. Returns the value.
const platform::PropertyList& checkedPropertyListDocument(const platform::PropertyList& value, std::string_view kind);

}  // namespace tessel
