#pragma once

#include <string>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

// A diagnostic option of a launch or test action given as key and value ("AdditionalOption").
struct XCSchemeAdditionalOption {
  std::string key{};       // "key"
  std::string value{};     // "value"
  bool isEnabled = false;  // "isEnabled", true exactly for "YES"; false when missing

  // Throws XCSchemeError::missing naming "key" or "value" when the element lacks one, as the
  // other entries of a scheme do: an option without them cannot be written back as it was.
  static XCSchemeAdditionalOption fromElement(const XMLElement& element);
  XMLElement xmlElement() const;

  // The actions' list: the "AdditionalOption" children of the first "AdditionalOptions" child, and
  // the "AdditionalOptions" element holding a list.
  static std::vector<XCSchemeAdditionalOption> readList(const XMLElement& action);
  static XMLElement listElement(const std::vector<XCSchemeAdditionalOption>& options);

  bool operator==(const XCSchemeAdditionalOption&) const = default;
};

}  // namespace tessel
