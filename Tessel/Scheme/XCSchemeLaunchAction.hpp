#pragma once

#include <memory>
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
#include "Tessel/Scheme/XCSchemeLocationScenarioReference.hpp"
#include "Tessel/Scheme/XCSchemeRunnable.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"

namespace tessel {

// How a scheme runs its product ("LaunchAction"). A default-made action holds the values that an
// empty element reads as.
struct XCSchemeLaunchAction : XCSchemeSerialAction {
  // `auto` is a keyword, hence the underscore.
  enum class Style { auto_, wait, custom };                         // "0", "1", "2"
  enum class GPUFrameCaptureMode { autoEnabled, metal, openGL, disabled };  // "0" to "3"
  enum class GPUValidationMode { enabled, disabled, extended };     // "0" to "2"

  static constexpr std::string_view defaultDebugServiceExtension = "internal";
  static constexpr GPUFrameCaptureMode defaultGPUFrameCaptureMode = GPUFrameCaptureMode::autoEnabled;
  static constexpr GPUValidationMode defaultGPUValidationMode = GPUValidationMode::enabled;

  // Read from a "BuildableProductRunnable" child, else from a "RemoteRunnable" one. Copies of an
  // action share the runnable.
  XCSchemeRunnablePointer runnable{};
  std::optional<XCSchemeBuildableReference> macroExpansion{};  // "MacroExpansion" > "BuildableReference"
  std::string selectedDebuggerIdentifier{XCSchemeDefaults::defaultDebugger};
  std::string selectedLauncherIdentifier{XCSchemeDefaults::defaultLauncher};
  std::string buildConfiguration = "Debug";
  Style launchStyle = Style::auto_;  // a text of no case reads as `auto_`
  std::optional<bool> askForAppToLaunch{};  // "YES" and also "Yes" read as true
  std::optional<XCSchemePathRunnable> pathRunnable{};
  std::optional<std::string> customWorkingDirectory{};
  bool useCustomWorkingDirectory = false;
  bool ignoresPersistentStateOnLaunch = false;
  bool debugDocumentVersioning = true;
  std::string debugServiceExtension{defaultDebugServiceExtension};
  bool allowLocationSimulation = true;
  std::optional<XCSchemeLocationScenarioReference> locationScenarioReference{};
  GPUFrameCaptureMode enableGPUFrameCaptureMode = defaultGPUFrameCaptureMode;  // written when not the default
  GPUValidationMode enableGPUValidationMode = defaultGPUValidationMode;        // written when not the default
  // Written only when true.
  bool enableAddressSanitizer = false;
  bool enableASanStackUseAfterReturn = false;
  bool enableThreadSanitizer = false;
  bool stopOnEveryThreadSanitizerIssue = false;
  bool enableUBSanitizer = false;
  bool stopOnEveryUBSanitizerIssue = false;
  bool disableMainThreadChecker = false;
  bool disablePerformanceAntipatternChecker = false;
  bool stopOnEveryMainThreadCheckerIssue = false;
  std::vector<XCSchemeAdditionalOption> additionalOptions{};  // written when not empty
  std::optional<XCSchemeCommandLineArguments> commandlineArguments{};       // written when present, even empty
  std::optional<std::vector<XCSchemeEnvironmentVariable>> environmentVariables{};  // likewise
  std::optional<std::string> language{};
  std::optional<std::string> region{};
  std::optional<std::string> launchAutomaticallySubstyle{};
  std::optional<XCSchemeStoreKitConfigurationFileReference> storeKitConfigurationFileReference{};
  std::optional<std::string> customLaunchCommand{};
  std::optional<std::string> customLLDBInitFile{};

  // Throws XCSchemeError::missing from the macro expansion's buildable reference, the location
  // scenario and StoreKit references, the additional options, the command-line arguments and the
  // environment variables.
  static XCSchemeLaunchAction fromElement(const XMLElement& element);
  XMLElement xmlElement() const;

  bool operator==(const XCSchemeLaunchAction&) const = default;

  static std::string_view rawValue(Style style);
  static std::string_view rawValue(GPUFrameCaptureMode mode);
  static std::string_view rawValue(GPUValidationMode mode);
  static std::optional<Style> styleFromRawValue(std::string_view text);
  static std::optional<GPUFrameCaptureMode> gpuFrameCaptureModeFromRawValue(std::string_view text);
  static std::optional<GPUValidationMode> gpuValidationModeFromRawValue(std::string_view text);
};

}  // namespace tessel
