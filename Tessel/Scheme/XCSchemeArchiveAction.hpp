#pragma once

#include <optional>
#include <string>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"

namespace tessel {

// How a scheme archives its product ("ArchiveAction").
struct XCSchemeArchiveAction : XCSchemeSerialAction {
  std::string buildConfiguration = "Release";      // "buildConfiguration"
  bool revealArchiveInOrganizer = true;            // "revealArchiveInOrganizer"
  std::optional<std::string> customArchiveName{};  // "customArchiveName"

  // Never fails.
  static XCSchemeArchiveAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeArchiveAction&) const = default;
};

}  // namespace tessel
