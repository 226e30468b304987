#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeCommandLineArguments.hpp"
#include "Tessel/Scheme/XCSchemeEnvironmentVariable.hpp"
#include "Tessel/Scheme/XCSchemeRunnable.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"

namespace tessel {

// How a scheme runs its product under a profiling tool ("ProfileAction"). A default-made action
// holds the values that an empty element reads as.
struct XCSchemeProfileAction : XCSchemeSerialAction {
  // Read from a "BuildableProductRunnable" child, else from a "RemoteRunnable" one. Copies of an
  // action share the runnable.
  XCSchemeRunnablePointer runnable{};
  // An executable named by its path; read and written as the launch action's.
  std::optional<XCSchemePathRunnable> pathRunnable{};
  std::string buildConfiguration = "Release";
  bool shouldUseLaunchSchemeArgsEnv = true;
  std::string savedToolIdentifier{};             // always written, also when empty
  bool ignoresPersistentStateOnLaunch = false;   // written only when true
  std::optional<std::string> customWorkingDirectory{};
  bool useCustomWorkingDirectory = false;
  bool debugDocumentVersioning = true;
  std::optional<bool> askForAppToLaunch{};  // "YES" and also "Yes" read as true
  std::optional<XCSchemeCommandLineArguments> commandlineArguments{};             // written when present
  std::optional<std::vector<XCSchemeEnvironmentVariable>> environmentVariables{};  // written when present
  std::optional<XCSchemeBuildableReference> macroExpansion{};  // "MacroExpansion" > "BuildableReference"
  // False exactly for the text "No", and written only when false, as "No".
  bool enableTestabilityWhenProfilingTests = true;
  std::optional<std::string> launchAutomaticallySubstyle{};

  // The runnable when it is a buildable-product runnable.
  std::shared_ptr<XCSchemeBuildableProductRunnable> buildableProductRunnable() const;

  // Throws XCSchemeError::missing from the macro expansion's buildable reference, the command-line
  // arguments and the environment variables.
  static XCSchemeProfileAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;

  bool operator==(const XCSchemeProfileAction&) const = default;
};

}  // namespace tessel
