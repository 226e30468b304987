#pragma once

#include <string>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

// One environment variable of the process a launch, profile or test action starts
// ("EnvironmentVariable"). Actions hold them as an optional list: an absent list and an empty one
// are different values, and an empty one is written as an empty "EnvironmentVariables" element.
struct XCSchemeEnvironmentVariable {
  std::string variable{};  // "key"
  std::string value{};     // "value"
  bool enabled = false;    // "isEnabled", true exactly for "YES"

  // Reads every child of an "EnvironmentVariables" element, whatever its name, as one variable.
  // Throws XCSchemeError::missing naming "key", "value" or "isEnabled" for the first child that
  // lacks one.
  static std::vector<XCSchemeEnvironmentVariable> parseVariables(const XMLElement& element);
  // An "EnvironmentVariables" element holding the variables in list order.
  static XMLElement xmlElement(const std::vector<XCSchemeEnvironmentVariable>& variables);

  bool operator==(const XCSchemeEnvironmentVariable&) const = default;
};

}  // namespace tessel
