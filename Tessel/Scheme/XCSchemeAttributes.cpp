/*
 * Holds the non-template helpers of the scheme reader. One is a required-attribute lookup that
 * throws XCSchemeError::missing; the others read and write the runnable and macro-expansion
 * children that several actions share.
 */
#include "Tessel/Scheme/XCSchemeAttributes.hpp"

#include "Tessel/Scheme/XCSchemeError.hpp"

namespace tessel::schemeXML {

std::string requiredAttribute(const XMLElement& element, std::string_view name) {
  auto value = element.attribute(name);
  // The error names the attribute looked for: requiredAttribute(e, "key") on an element without
  // "key" throws missing("key").
  if (!value) throw XCSchemeError::missing(std::string(name));
  return std::move(*value);
}

XCSchemeRunnablePointer readRunnable(const XMLElement& action) {
  // The product runnable is checked first, so an action holding both kinds keeps only the
  // buildable product one.
  if (const auto& product = action.child("BuildableProductRunnable"); !product.isNotFound()) {
    return std::make_shared<XCSchemeBuildableProductRunnable>(product);
  }
  if (const auto& remote = action.child("RemoteRunnable"); !remote.isNotFound()) {
    return std::make_shared<XCSchemeRemoteRunnable>(remote);
  }
  return nullptr;
}

std::optional<XCSchemeBuildableReference> readMacroExpansion(const XMLElement& action) {
  return readOptionalChild(action.child("MacroExpansion"), "BuildableReference", XCSchemeBuildableReference::fromElement);
}

XMLElement macroExpansionElement(const XCSchemeBuildableReference& reference) {
  XMLElement element("MacroExpansion");
  element.addChild(reference.xmlElement());
  return element;
}

}  // namespace tessel::schemeXML
