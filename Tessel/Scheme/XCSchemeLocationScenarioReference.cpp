/*
 * Reads and writes the two small references that scheme actions point at. Each is an element whose
 * attributes are copied to and from the struct's texts unchanged; reading fails on a missing
 * attribute, and writing always sets every attribute.
 */
#include "Tessel/Scheme/XCSchemeLocationScenarioReference.hpp"

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

XCSchemeLocationScenarioReference XCSchemeLocationScenarioReference::fromElement(const XMLElement& element) {
  // Read first, so an element lacking both attributes is reported as missing "identifier".
  auto identifier = schemeXML::requiredAttribute(element, "identifier");
  return {std::move(identifier), schemeXML::requiredAttribute(element, "referenceType")};
}

XMLElement XCSchemeLocationScenarioReference::xmlElement() const {
  return XMLElement("LocationScenarioReference", {{"identifier", identifier}, {"referenceType", referenceType}});
}

XCSchemeStoreKitConfigurationFileReference XCSchemeStoreKitConfigurationFileReference::fromElement(
    const XMLElement& element) {
  return {schemeXML::requiredAttribute(element, "identifier")};
}

XMLElement XCSchemeStoreKitConfigurationFileReference::xmlElement() const {
  return XMLElement("StoreKitConfigurationFileReference", {{"identifier", identifier}});
}

}  // namespace tessel
