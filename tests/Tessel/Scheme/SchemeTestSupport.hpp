#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Scheme/XCSchemeError.hpp"

namespace scheme_testing {

// The root element of an XML text.
inline tessel::XMLElement element(std::string_view xml) { return tessel::XMLDocument::parse(xml).root(); }

// An element in Xcode's layout, without the declaration line and the final line feed.
inline std::string printed(const tessel::XMLElement& element) {
  std::string text = tessel::XMLDocument(element).xmlXcodeFormat();
  text.erase(0, text.find('\n') + 1);
  text.pop_back();
  return text;
}

// The names of an element's children, in order.
inline std::vector<std::string> childNames(const tessel::XMLElement& element) {
  std::vector<std::string> names;
  for (const auto& child : element.children()) names.push_back(child.name());
  return names;
}

// Reading the element text and writing the result gives `expected` (the input itself by default).
template <class T>
void expectWrittenAs(std::string_view xml, std::string_view expected) {
  SCOPED_TRACE(std::string(xml));
  EXPECT_EQ(printed(T::fromElement(element(xml)).xmlElement()), expected);
}

template <class T>
void expectRoundTrip(std::string_view xml) {
  expectWrittenAs<T>(xml, xml);
}

// The call fails with XCSchemeError::missing naming the property.
inline void expectMissing(const std::function<void()>& read, const std::string& property) {
  try {
    read();
    ADD_FAILURE() << "no error; expected the property " << property << " missing";
  } catch (const tessel::XCSchemeError& error) {
    EXPECT_EQ(error.kind(), tessel::XCSchemeError::Case::missing);
    EXPECT_EQ(error.property(), property);
  }
}

// A complete buildable reference element for fixtures.
inline std::string buildableReference(std::string_view indent = "",
                                      std::string_view identifier = "A1B2C3D4E5F6A7B8C9D0E1F2") {
  std::string in(indent);
  return in + "<BuildableReference\n" + in + "   BuildableIdentifier = \"primary\"\n" + in +
         "   BlueprintIdentifier = \"" + std::string(identifier) + "\"\n" + in + "   BuildableName = \"App.app\"\n" +
         in + "   BlueprintName = \"App\"\n" + in + "   ReferencedContainer = \"container:App.xcodeproj\">\n" + in +
         "</BuildableReference>";
}

}  // namespace scheme_testing
