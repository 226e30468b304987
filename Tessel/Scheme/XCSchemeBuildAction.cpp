/*
 * Converts a "BuildAction" element and its "BuildActionEntry" children to and from
 * XCSchemeBuildAction. Action attributes go through a table. Each entry's five purpose attributes
 * go through kPurposes: they are read into an ordered list of BuildFor and written back as YES or
 * NO for every purpose. Three static purpose lists are shared, mutable defaults, and add returns
 * an extended copy.
 */
#include "Tessel/Scheme/XCSchemeBuildAction.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Action = XCSchemeBuildAction;
using BuildFor = XCSchemeBuildAction::Entry::BuildFor;

// Both flags are written every time; runPostActionsOnFailure is written only when set. The member
// parallelizeBuild is stored under "parallelizeBuildables".
const auto kAttributes = std::tuple{
    Flag<Action>{"parallelizeBuildables", &Action::parallelizeBuild, true, Written::always},
    Flag<Action>{"buildImplicitDependencies", &Action::buildImplicitDependencies, true, Written::always},
    OptionalFlag<Action>{"runPostActionsOnFailure", &Action::runPostActionsOnFailure},
};

// The entry's attributes in the order an entry reads them.
constexpr std::array<std::pair<BuildFor, std::string_view>, 5> kPurposes = {{
    {BuildFor::testing, "buildForTesting"},
    {BuildFor::running, "buildForRunning"},
    {BuildFor::profiling, "buildForProfiling"},
    {BuildFor::archiving, "buildForArchiving"},
    {BuildFor::analyzing, "buildForAnalyzing"},
}};

}  // namespace

std::vector<BuildFor>& XCSchemeBuildAction::Entry::buildForDefault() {
  // The function-local static is built once, on the first call. Every caller gets a reference to
  // the same vector, so a change made through one is seen by all later callers.
  static std::vector<BuildFor> purposes = {BuildFor::running, BuildFor::testing, BuildFor::archiving,
                                           BuildFor::analyzing};
  return purposes;
}

std::vector<BuildFor>& XCSchemeBuildAction::Entry::buildForIndexing() {
  static std::vector<BuildFor> purposes = {BuildFor::testing, BuildFor::analyzing, BuildFor::archiving};
  return purposes;
}

std::vector<BuildFor>& XCSchemeBuildAction::Entry::buildForTestOnly() {
  static std::vector<BuildFor> purposes = {BuildFor::testing, BuildFor::analyzing};
  return purposes;
}

XCSchemeBuildAction::Entry XCSchemeBuildAction::Entry::fromElement(const XMLElement& element) {
  std::vector<BuildFor> purposes;
  for (const auto& [purpose, name] : kPurposes) {
    auto text = element.attribute(name);
    // A missing purpose attribute counts as built, and any present text other than "YES" leaves it
    // out. For example, an entry whose only attribute is buildForRunning="NO" reads as testing,
    // profiling, archiving, analyzing.
    if (!text || *text == kYes) purposes.push_back(purpose);
  }
  return {XCSchemeBuildableReference::fromElement(element.child("BuildableReference")), std::move(purposes)};
}

XMLElement XCSchemeBuildAction::Entry::xmlElement() const {
  XMLElement element("BuildActionEntry");
  for (const auto& [purpose, name] : kPurposes) {
    // All five attributes are written. For example, buildForDefault() {running, testing,
    // archiving, analyzing} writes buildForProfiling="NO" and reads back as testing, running,
    // archiving, analyzing, which is not == the original list.
    bool built = std::find(buildFor.begin(), buildFor.end(), purpose) != buildFor.end();
    element.setAttribute(std::string(name), std::string(built ? kYes : kNo));
  }
  element.addChild(buildableReference.xmlElement());
  return element;
}

XCSchemeBuildAction XCSchemeBuildAction::fromElement(const XMLElement& element) {
  XCSchemeBuildAction action;
  readAttributes(element, action, kAttributes);
  action.buildActionEntries = readItems(element, "BuildActionEntries", "BuildActionEntry", Entry::fromElement);
  action.readScripts(element);
  return action;
}

XMLElement XCSchemeBuildAction::xmlElement() const {
  XMLElement element("BuildAction");
  writeAttributes(element, *this, kAttributes);
  // Entries are added after writeXML's output. An empty list still writes an empty
  // "BuildActionEntries" element.
  writeXML(element);
  element.addChild(itemsElement("BuildActionEntries", buildActionEntries, [](const Entry& entry) {
    return entry.xmlElement();
  }));
  return element;
}

XCSchemeBuildAction XCSchemeBuildAction::add(Entry buildActionEntry) const {
  // Copies the whole action, inherited members included, so the caller's value is left as it was.
  auto action = *this;
  action.buildActionEntries.push_back(std::move(buildActionEntry));
  return action;
}

}  // namespace tessel
