#pragma once

#include <string>

#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

// The location scenario simulated while running or testing ("LocationScenarioReference"). The
// texts are kept as they are.
struct XCSchemeLocationScenarioReference {
  std::string identifier{};     // "identifier"
  std::string referenceType{};  // "referenceType"

  // Throws XCSchemeError::missing naming "identifier" or "referenceType" when one is missing.
  static XCSchemeLocationScenarioReference fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeLocationScenarioReference&) const = default;
};

// The StoreKit configuration file used while running ("StoreKitConfigurationFileReference").
struct XCSchemeStoreKitConfigurationFileReference {
  std::string identifier{};  // "identifier"

  // Throws XCSchemeError::missing naming "identifier" when it is missing.
  static XCSchemeStoreKitConfigurationFileReference fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeStoreKitConfigurationFileReference&) const = default;
};

}  // namespace tessel
