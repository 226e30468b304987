/*
 * Converts one AdditionalOption element to and from its struct, and reads and renders an action's
 * list of them through the shared schemeXML helpers.
 */
#include "Tessel/Scheme/XCSchemeAdditionalOption.hpp"

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

XCSchemeAdditionalOption XCSchemeAdditionalOption::fromElement(const XMLElement& element) {
  // key is required before value, so an element lacking both is reported for "key".
  auto key = schemeXML::requiredAttribute(element, "key");
  auto value = schemeXML::requiredAttribute(element, "value");
  // Any isEnabled value other than exactly YES, or none at all, reads as false.
  return {std::move(key), std::move(value), element.attribute("isEnabled") == schemeXML::kYes};
}

XMLElement XCSchemeAdditionalOption::xmlElement() const {
  // isEnabled is always written, as YES or NO, so a missing attribute comes back as NO.
  return XMLElement("AdditionalOption",
                    {{"key", key}, {"value", value}, {"isEnabled", std::string(isEnabled ? schemeXML::kYes : schemeXML::kNo)}});
}

std::vector<XCSchemeAdditionalOption> XCSchemeAdditionalOption::readList(const XMLElement& action) {
  return schemeXML::readItems(action, "AdditionalOptions", "AdditionalOption", fromElement);
}

XMLElement XCSchemeAdditionalOption::listElement(const std::vector<XCSchemeAdditionalOption>& options) {
  return schemeXML::itemsElement("AdditionalOptions", options,
                                 [](const XCSchemeAdditionalOption& option) { return option.xmlElement(); });
}

}  // namespace tessel
