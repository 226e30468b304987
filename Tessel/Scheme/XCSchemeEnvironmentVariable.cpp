/*
 * Converts an "EnvironmentVariables" element to and from a list of key, value and switch triples;
 * both directions keep list order.
 */
#include "Tessel/Scheme/XCSchemeEnvironmentVariable.hpp"

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

std::vector<XCSchemeEnvironmentVariable> XCSchemeEnvironmentVariable::parseVariables(const XMLElement& element) {
  std::vector<XCSchemeEnvironmentVariable> variables;
  // The first child lacking an attribute throws out of the loop, so no partial list is returned.
  for (const auto& child : element.children()) {
    auto key = schemeXML::requiredAttribute(child, "key");
    auto value = schemeXML::requiredAttribute(child, "value");
    bool enabled = schemeXML::requiredAttribute(child, "isEnabled") == schemeXML::kYes;
    variables.push_back({std::move(key), std::move(value), enabled});
  }
  return variables;
}

XMLElement XCSchemeEnvironmentVariable::xmlElement(const std::vector<XCSchemeEnvironmentVariable>& variables) {
  // All three attributes are always written, with "YES" or "NO" for the switch, so a written list
  // reads back equal.
  return schemeXML::itemsElement("EnvironmentVariables", variables, [](const XCSchemeEnvironmentVariable& variable) {
    return XMLElement("EnvironmentVariable",
                      {{"key", variable.variable},
                       {"value", variable.value},
                       {"isEnabled", std::string(variable.enabled ? schemeXML::kYes : schemeXML::kNo)}});
  });
}

}  // namespace tessel
