#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Scheme/XCSchemeAdditionalOption.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeCommandLineArguments.hpp"
#include "Tessel/Scheme/XCSchemeDefaults.hpp"
#include "Tessel/Scheme/XCSchemeEnvironmentVariable.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"
#include "Tessel/Scheme/XCSchemeTestableReference.hpp"

namespace tessel {

// How a scheme tests ("TestAction"). A default-made action holds the values that an empty element
// reads as.
struct XCSchemeTestAction : XCSchemeSerialAction {
  enum class AttachmentLifetime { keepAlways, keepNever };  // "keepAlways", "keepNever"

  std::vector<XCSchemeTestableReference> testables{};  // "Testables", always written
  // "TestPlans", written when present (also empty); a container without plans reads as absent.
  std::optional<std::vector<XCSchemeTestPlanReference>> testPlans{};
  std::vector<XCSchemeBuildableReference> codeCoverageTargets{};  // written when not empty
  std::string buildConfiguration = "Debug";
  std::string selectedDebuggerIdentifier{XCSchemeDefaults::defaultDebugger};
  std::string selectedLauncherIdentifier{XCSchemeDefaults::defaultLauncher};
  bool shouldUseLaunchSchemeArgsEnv = true;  // always written
  // Written only when true.
  bool codeCoverageEnabled = false;
  std::optional<bool> onlyGenerateCoverageForSpecifiedTargets{};
  bool enableAddressSanitizer = false;
  bool enableASanStackUseAfterReturn = false;
  bool enableThreadSanitizer = false;
  bool enableUBSanitizer = false;
  bool disableMainThreadChecker = false;
  std::optional<XCSchemeBuildableReference> macroExpansion{};  // "MacroExpansion" > "BuildableReference"
  std::vector<XCSchemeAdditionalOption> additionalOptions{};   // written when not empty
  std::optional<XCSchemeCommandLineArguments> commandlineArguments{};             // written when present
  std::optional<std::vector<XCSchemeEnvironmentVariable>> environmentVariables{};  // written when present
  std::optional<std::string> language{};
  std::optional<std::string> region{};
  std::optional<AttachmentLifetime> systemAttachmentLifetime{};  // written when present
  std::optional<AttachmentLifetime> userAttachmentLifetime{};    // written only for keepAlways
  std::optional<std::string> customLLDBInitFile{};

  // Throws XCSchemeError::missing from the testables, test plans, code-coverage targets, macro
  // expansion, additional options, command-line arguments and environment variables.
  static XCSchemeTestAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;

  // Every field but the scripts and `onlyGenerateCoverageForSpecifiedTargets`.
  bool operator==(const XCSchemeTestAction& other) const;

  static std::string_view rawValue(AttachmentLifetime lifetime);
  static std::optional<AttachmentLifetime> attachmentLifetimeFromRawValue(std::string_view text);
};

}  // namespace tessel
