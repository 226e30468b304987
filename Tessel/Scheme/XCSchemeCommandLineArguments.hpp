#pragma once

#include <string>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

// The arguments passed to the process a launch, profile or test action starts
// ("CommandLineArguments").
struct XCSchemeCommandLineArguments {
  // One argument ("CommandLineArgument") with its on/off switch.
  struct CommandLineArgument {
    std::string name{};    // "argument"
    bool enabled = false;  // "isEnabled", true exactly for "YES"
    bool operator==(const CommandLineArgument&) const = default;
  };

  std::vector<CommandLineArgument> arguments{};

  // Reads every child, whatever its name, as one argument. Throws XCSchemeError::missing naming
  // "argument" or "isEnabled" for the first child that lacks one.
  static XCSchemeCommandLineArguments fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  bool operator==(const XCSchemeCommandLineArguments&) const = default;
};

}  // namespace tessel
