#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"

namespace tessel {

// One script run before or after an action ("ExecutionAction" with its "ActionContent").
struct XCSchemeExecutionAction {
  static constexpr std::string_view kShellScriptActionType =
      "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction";

  std::string title = "Run Script";
  std::string scriptText{};
  std::optional<std::string> shellToInvoke{};
  // The target whose build settings the script sees ("EnvironmentBuildable").
  std::optional<XCSchemeBuildableReference> environmentBuildable{};
  // The kind of action ("ActionType"). Actions of other kinds (Xcode also has e-mail actions) keep
  // their kind and the fields above, so that a save does not turn them into empty scripts.
  std::string actionType{kShellScriptActionType};

  // Never fails: missing attributes and children read as the defaults above, and a broken
  // environment buildable reference is dropped.
  static XCSchemeExecutionAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;
  // Title, script, environment and kind equal; the shell takes no part.
  bool operator==(const XCSchemeExecutionAction& other) const;
};

// The pre- and post-action scripts of the build, test, launch, profile and archive actions. They
// are read from the "PreActions" and "PostActions" children of the action's element and written as
// its first children, each container only when its list is not empty.
struct XCSchemeSerialAction {
  std::vector<XCSchemeExecutionAction> preActions{};
  std::vector<XCSchemeExecutionAction> postActions{};

  // Fills both lists from an action's element.
  void readScripts(const XMLElement& element);
  // Adds the script containers to the action's freshly made element.
  void writeXML(XMLElement& parent) const;

  bool operator==(const XCSchemeSerialAction&) const = default;
};

}  // namespace tessel
