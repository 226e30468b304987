#pragma once

#include <string>

#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

// How a scheme analyzes its targets ("AnalyzeAction"); it has no scripts.
struct XCSchemeAnalyzeAction {
  std::string buildConfiguration = "Debug";  // "buildConfiguration"

  // Never fails.
  static XCSchemeAnalyzeAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeAnalyzeAction&) const = default;
};

}  // namespace tessel
