#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeLocationScenarioReference.hpp"

namespace tessel {

// One test of a testable, by its identifier ("Test").
struct XCSchemeTestItem {
  std::string identifier{};  // "Identifier"

  // Throws XCSchemeError::missing("Identifier") when it is missing.
  static XCSchemeTestItem fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeTestItem&) const = default;
};

// A test plan file attached to a test action ("TestPlanReference"); the test action writes it.
struct XCSchemeTestPlanReference {
  std::string reference{};  // "reference"
  bool default_ = false;    // "default", written only when true; `default` is a keyword

  // Throws XCSchemeError::missing("reference") when it is missing.
  static XCSchemeTestPlanReference fromElement(const XMLElement& element);
  bool operator==(const XCSchemeTestPlanReference&) const = default;
};

// A test bundle that a test action runs ("TestableReference"). In selection mode
// (`useTestSelectionWhitelist` true) only `selectedTests` run, otherwise everything but
// `skippedTests`; both lists are held and read, but only the list of the current mode is written.
struct XCSchemeTestableReference {
  bool skipped = false;                                // "skipped", always written
  bool parallelizable = false;                         // "parallelizable", written only when true
  bool randomExecutionOrdering = false;                // "testExecutionOrdering" = "random"
  std::optional<bool> useTestSelectionWhitelist{};     // reading gives false when it is missing
  XCSchemeBuildableReference buildableReference;
  std::optional<XCSchemeLocationScenarioReference> locationScenarioReference{};
  std::vector<XCSchemeTestItem> skippedTests{};        // "SkippedTests" > "Test"
  std::vector<XCSchemeTestItem> selectedTests{};       // "SelectedTests" > "Test"

  // Throws XCSchemeError::missing from the buildable reference ("BuildableIdentifier" when the
  // child is missing), the location scenario and the test items.
  static XCSchemeTestableReference fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeTestableReference&) const = default;
};

}  // namespace tessel
