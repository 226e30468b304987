/*
 * Converts an "AnalyzeAction" element to and from XCSchemeAnalyzeAction through one attribute
 * table, so reading and writing share the same names and defaults.
 */
#include "Tessel/Scheme/XCSchemeAnalyzeAction.hpp"

#include <tuple>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Analyze = XCSchemeAnalyzeAction;

// A missing attribute reads as "Debug"; the value is written back every time.
const auto kAttributes = std::tuple{
    Text<Analyze>{"buildConfiguration", &Analyze::buildConfiguration, "Debug"},
};

}  // namespace

XCSchemeAnalyzeAction XCSchemeAnalyzeAction::fromElement(const XMLElement& element) {
  XCSchemeAnalyzeAction action;
  readAttributes(element, action, kAttributes);
  return action;
}

XMLElement XCSchemeAnalyzeAction::xmlElement() const {
  XMLElement element("AnalyzeAction");
  writeAttributes(element, *this, kAttributes);
  return element;
}

}  // namespace tessel
