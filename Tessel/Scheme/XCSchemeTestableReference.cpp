/*
 * Reads and writes the test bundles of a test action, along with the single tests they select or
 * skip and the test plan references. The testable's attributes go through kAttributes and the
 * shared helpers. Its buildable reference is required, and of its two test lists only the one
 * matching the selection mode is written.
 */
#include "Tessel/Scheme/XCSchemeTestableReference.hpp"

#include <tuple>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Testable = XCSchemeTestableReference;

const auto kAttributes = std::tuple{
    Flag<Testable>{"skipped", &Testable::skipped, false, Written::always},
    Flag<Testable>{"parallelizable", &Testable::parallelizable, false, Written::whenTrue},
    Flag<Testable>{"testExecutionOrdering", &Testable::randomExecutionOrdering, false, Written::whenTrue, "random"},
    OptionalFlag<Testable>{"useTestSelectionWhitelist", &Testable::useTestSelectionWhitelist, false, false},
};

// Used for both "SelectedTests" and "SkippedTests"; each item becomes one "Test" element.
XMLElement testsElement(std::string name, const std::vector<XCSchemeTestItem>& tests) {
  return itemsElement(std::move(name), tests, [](const XCSchemeTestItem& test) { return test.xmlElement(); });
}

}  // namespace

XCSchemeTestItem XCSchemeTestItem::fromElement(const XMLElement& element) {
  return {requiredAttribute(element, "Identifier")};
}

XMLElement XCSchemeTestItem::xmlElement() const { return XMLElement("Test", {{"Identifier", identifier}}); }

XCSchemeTestPlanReference XCSchemeTestPlanReference::fromElement(const XMLElement& element) {
  // "default" counts as true only when it equals kYes; any other text, or no attribute at all,
  // gives false.
  return {requiredAttribute(element, "reference"), element.attribute("default") == kYes};
}

XCSchemeTestableReference XCSchemeTestableReference::fromElement(const XMLElement& element) {
  XCSchemeTestableReference testable{
      .buildableReference = XCSchemeBuildableReference::fromElement(element.child("BuildableReference"))};
  readAttributes(element, testable, kAttributes);
  testable.locationScenarioReference =
      readOptionalChild(element, "LocationScenarioReference", XCSchemeLocationScenarioReference::fromElement);
  testable.selectedTests = readItems(element, "SelectedTests", "Test", XCSchemeTestItem::fromElement);
  testable.skippedTests = readItems(element, "SkippedTests", "Test", XCSchemeTestItem::fromElement);
  return testable;
}

XMLElement XCSchemeTestableReference::xmlElement() const {
  XMLElement element("TestableReference");
  writeAttributes(element, *this, kAttributes);
  element.addChild(buildableReference.xmlElement());
  if (locationScenarioReference) element.addChild(locationScenarioReference->xmlElement());
  // Comparing with true treats an unset mode like false. For example, with
  // useTestSelectionWhitelist unset, skippedTests {A} and selectedTests {B}, only SkippedTests
  // with A is written, and B is lost on saving.
  if (useTestSelectionWhitelist == true) {
    if (!selectedTests.empty()) element.addChild(testsElement("SelectedTests", selectedTests));
  } else if (!skippedTests.empty()) {
    element.addChild(testsElement("SkippedTests", skippedTests));
  }
  return element;
}

}  // namespace tessel
