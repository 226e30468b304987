/*
 * Converts a "LaunchAction" element to and from XCSchemeLaunchAction. Enumerations are stored as
 * numeric text through three case tables, which also back the public rawValue and FromRawValue
 * lookups. The attribute table covers every attribute, and fromElement then reads each optional
 * child by name. xmlElement writes the attributes, then the serial-action base's output, then each
 * child that is present, in a fixed order that differs from the read order.
 */
#include "Tessel/Scheme/XCSchemeLaunchAction.hpp"

#include <array>
#include <tuple>
#include <utility>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Action = XCSchemeLaunchAction;
using Style = Action::Style;
using FrameCapture = Action::GPUFrameCaptureMode;
using Validation = Action::GPUValidationMode;

// Each text maps to one case and each case to one text, so caseOf and rawValueOf invert each other
// for every listed case.
constexpr std::array<std::pair<Style, std::string_view>, 3> kStyles = {{
    {Style::auto_, "0"},
    {Style::wait, "1"},
    {Style::custom, "2"},
}};
// A text outside "0" to "3" reads as defaultGPUFrameCaptureMode through RawValue's fallback.
constexpr std::array<std::pair<FrameCapture, std::string_view>, 4> kFrameCaptureModes = {{
    {FrameCapture::autoEnabled, "0"},
    {FrameCapture::metal, "1"},
    {FrameCapture::openGL, "2"},
    {FrameCapture::disabled, "3"},
}};
constexpr std::array<std::pair<Validation, std::string_view>, 3> kValidationModes = {{
    {Validation::enabled, "0"},
    {Validation::disabled, "1"},
    {Validation::extended, "2"},
}};

// Row order is write order. Reading falls back to each row's default: a missing
// selectedDebuggerIdentifier, for example, reads as XCSchemeDefaults::defaultDebugger. In the
// askForAppToLaunch row the third value is capitalisedIsTrue, so "Yes" reads true as well as
// "YES", and a missing attribute stays absent. An unknown launchStyle text such as "7" reads as
// Style::auto_ and is written back as "0".
const auto kAttributes = std::tuple{
    Text<Action>{"buildConfiguration", &Action::buildConfiguration, "Debug"},
    Text<Action>{"selectedDebuggerIdentifier", &Action::selectedDebuggerIdentifier, XCSchemeDefaults::defaultDebugger},
    Text<Action>{"selectedLauncherIdentifier", &Action::selectedLauncherIdentifier, XCSchemeDefaults::defaultLauncher},
    RawValue<Action, Style>{"launchStyle", &Action::launchStyle, kStyles, Style::auto_, Written::always},
    OptionalFlag<Action>{"askForAppToLaunch", &Action::askForAppToLaunch, true},
    Flag<Action>{"useCustomWorkingDirectory", &Action::useCustomWorkingDirectory, false, Written::always},
    Flag<Action>{"ignoresPersistentStateOnLaunch", &Action::ignoresPersistentStateOnLaunch, false, Written::always},
    Flag<Action>{"debugDocumentVersioning", &Action::debugDocumentVersioning, true, Written::always},
    Text<Action>{"debugServiceExtension", &Action::debugServiceExtension, Action::defaultDebugServiceExtension},
    Flag<Action>{"allowLocationSimulation", &Action::allowLocationSimulation, true, Written::always},
    RawValue<Action, FrameCapture>{"enableGPUFrameCaptureMode", &Action::enableGPUFrameCaptureMode,
                                   kFrameCaptureModes, Action::defaultGPUFrameCaptureMode, Written::whenNotDefault},
    RawValue<Action, Validation>{"enableGPUValidationMode", &Action::enableGPUValidationMode, kValidationModes,
                                 Action::defaultGPUValidationMode, Written::whenNotDefault},
    Flag<Action>{"enableAddressSanitizer", &Action::enableAddressSanitizer, false, Written::whenTrue},
    Flag<Action>{"enableASanStackUseAfterReturn", &Action::enableASanStackUseAfterReturn, false, Written::whenTrue},
    Flag<Action>{"enableThreadSanitizer", &Action::enableThreadSanitizer, false, Written::whenTrue},
    Flag<Action>{"stopOnEveryThreadSanitizerIssue", &Action::stopOnEveryThreadSanitizerIssue, false,
                 Written::whenTrue},
    Flag<Action>{"enableUBSanitizer", &Action::enableUBSanitizer, false, Written::whenTrue},
    Flag<Action>{"stopOnEveryUBSanitizerIssue", &Action::stopOnEveryUBSanitizerIssue, false, Written::whenTrue},
    Flag<Action>{"disableMainThreadChecker", &Action::disableMainThreadChecker, false, Written::whenTrue},
    Flag<Action>{"disablePerformanceAntipatternChecker", &Action::disablePerformanceAntipatternChecker, false,
                 Written::whenTrue},
    Flag<Action>{"stopOnEveryMainThreadCheckerIssue", &Action::stopOnEveryMainThreadCheckerIssue, false,
                 Written::whenTrue},
    OptionalText<Action>{"customWorkingDirectory", &Action::customWorkingDirectory},
    OptionalText<Action>{"language", &Action::language},
    OptionalText<Action>{"region", &Action::region},
    OptionalText<Action>{"launchAutomaticallySubstyle", &Action::launchAutomaticallySubstyle},
    OptionalText<Action>{"customLaunchCommand", &Action::customLaunchCommand},
    OptionalText<Action>{"customLLDBInitFile", &Action::customLLDBInitFile},
};

}  // namespace

XCSchemeLaunchAction XCSchemeLaunchAction::fromElement(const XMLElement& element) {
  XCSchemeLaunchAction action;
  readAttributes(element, action, kAttributes);
  // Only one runnable is kept. PathRunnable is read on its own, so an action may carry both a
  // runnable and a path runnable.
  action.runnable = readRunnable(element);
  action.pathRunnable = readOptionalChild(element, "PathRunnable", XCSchemePathRunnable::fromElement);
  action.macroExpansion = readMacroExpansion(element);
  action.locationScenarioReference =
      readOptionalChild(element, "LocationScenarioReference", XCSchemeLocationScenarioReference::fromElement);
  // The options are written back only when the list is non-empty.
  action.additionalOptions = XCSchemeAdditionalOption::readList(element);
  action.commandlineArguments =
      readOptionalChild(element, "CommandLineArguments", XCSchemeCommandLineArguments::fromElement);
  action.environmentVariables =
      readOptionalChild(element, "EnvironmentVariables", XCSchemeEnvironmentVariable::parseVariables);
  action.storeKitConfigurationFileReference = readOptionalChild(
      element, "StoreKitConfigurationFileReference", XCSchemeStoreKitConfigurationFileReference::fromElement);
  action.readScripts(element);
  return action;
}

XMLElement XCSchemeLaunchAction::xmlElement() const {
  XMLElement element("LaunchAction");
  // Sanitizer and checker flags appear only when true, and the two GPU modes only when not their
  // defaults, so a false flag or a default mode given in a file is dropped on write. launchStyle
  // and the other flags always appear.
  writeAttributes(element, *this, kAttributes);
  // writeXML runs before any child is added, so whatever it adds comes before them.
  writeXML(element);
  if (runnable) element.addChild(runnable->xmlElement());
  if (pathRunnable) element.addChild(pathRunnable->xmlElement());
  // The location scenario goes before the macro expansion, the reverse of read order. Reading
  // looks each child up by name, so this order does not change what is read back.
  if (locationScenarioReference) element.addChild(locationScenarioReference->xmlElement());
  if (macroExpansion) element.addChild(macroExpansionElement(*macroExpansion));
  if (commandlineArguments) element.addChild(commandlineArguments->xmlElement());
  if (environmentVariables) element.addChild(XCSchemeEnvironmentVariable::xmlElement(*environmentVariables));
  if (storeKitConfigurationFileReference) element.addChild(storeKitConfigurationFileReference->xmlElement());
  if (!additionalOptions.empty()) element.addChild(XCSchemeAdditionalOption::listElement(additionalOptions));
  return element;
}

// Wraps the same tables that the attribute table uses, so the texts accepted here are exactly
// those the reader accepts: styleFromRawValue("1") gives Style::wait, and rawValue(Style::wait)
// gives "1".
std::string_view XCSchemeLaunchAction::rawValue(Style style) { return rawValueOf<Style>(kStyles, style); }
std::string_view XCSchemeLaunchAction::rawValue(GPUFrameCaptureMode mode) {
  return rawValueOf<FrameCapture>(kFrameCaptureModes, mode);
}
std::string_view XCSchemeLaunchAction::rawValue(GPUValidationMode mode) {
  return rawValueOf<Validation>(kValidationModes, mode);
}
std::optional<Style> XCSchemeLaunchAction::styleFromRawValue(std::string_view text) {
  return caseOf<Style>(kStyles, text);
}
std::optional<FrameCapture> XCSchemeLaunchAction::gpuFrameCaptureModeFromRawValue(std::string_view text) {
  return caseOf<FrameCapture>(kFrameCaptureModes, text);
}
std::optional<Validation> XCSchemeLaunchAction::gpuValidationModeFromRawValue(std::string_view text) {
  return caseOf<Validation>(kValidationModes, text);
}

}  // namespace tessel
