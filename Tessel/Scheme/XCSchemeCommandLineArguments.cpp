/*
 * Converts a "CommandLineArguments" element to and from a list of named arguments with on/off
 * switches, keeping document order in both directions.
 */
#include "Tessel/Scheme/XCSchemeCommandLineArguments.hpp"

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

XCSchemeCommandLineArguments XCSchemeCommandLineArguments::fromElement(const XMLElement& element) {
  XCSchemeCommandLineArguments result;
  for (const auto& child : element.children()) {
    auto name = schemeXML::requiredAttribute(child, "argument");
    // Any text but "YES" (for example "yes") reads as disabled. The name is looked up first, so a
    // child lacking both attributes reports "argument".
    bool enabled = schemeXML::requiredAttribute(child, "isEnabled") == schemeXML::kYes;
    result.arguments.push_back({std::move(name), enabled});
  }
  return result;
}

XMLElement XCSchemeCommandLineArguments::xmlElement() const {
  return schemeXML::itemsElement("CommandLineArguments", arguments, [](const CommandLineArgument& argument) {
    return XMLElement("CommandLineArgument",
                      {{"argument", argument.name},
                       {"isEnabled", std::string(argument.enabled ? schemeXML::kYes : schemeXML::kNo)}});
  });
}

}  // namespace tessel
