#pragma once

#include <optional>
#include <string>

#include "Platform/PropertyList.hpp"

namespace tessel {

// The file at the path read as a property list (XML, binary or old-style text) whose root is a
// dictionary; none when the file cannot be read or parsed, or its root is not a dictionary.
std::optional<platform::PlistDictionary> loadPlist(const std::string& path);

}  // namespace tessel
