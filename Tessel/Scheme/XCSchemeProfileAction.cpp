/*
 * Reads and writes a ProfileAction element. One attribute table serves both directions, so each
 * attribute's name, member, absent value and writing rule are stated once. Children are read by
 * name and written in a fixed order after the base action's own XML.
 */
#include "Tessel/Scheme/XCSchemeProfileAction.hpp"

#include <tuple>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Action = XCSchemeProfileAction;

// For the Text and Flag entries, the third value is what an absent attribute reads as, matching
// the member's default. The Written value says when a flag is put out, so a change here alters
// reading and writing together.
const auto kAttributes = std::tuple{
    Text<Action>{"buildConfiguration", &Action::buildConfiguration, "Release"},
    Flag<Action>{"shouldUseLaunchSchemeArgsEnv", &Action::shouldUseLaunchSchemeArgsEnv, true, Written::always},
    Text<Action>{"savedToolIdentifier", &Action::savedToolIdentifier, ""},
    Flag<Action>{"useCustomWorkingDirectory", &Action::useCustomWorkingDirectory, false, Written::always},
    Flag<Action>{"debugDocumentVersioning", &Action::debugDocumentVersioning, true, Written::always},
    OptionalFlag<Action>{"askForAppToLaunch", &Action::askForAppToLaunch, true},
    Flag<Action>{"ignoresPersistentStateOnLaunch", &Action::ignoresPersistentStateOnLaunch, false, Written::whenTrue},
    Flag<Action>{.name = "enableTestabilityWhenProfilingTests",
                 .member = &Action::enableTestabilityWhenProfilingTests,
                 .absent = true,
                 .written = Written::whenFalse,
                 .falseText = "No",
                 .falseOnlyForFalseText = true},
    OptionalText<Action>{"launchAutomaticallySubstyle", &Action::launchAutomaticallySubstyle},
    OptionalText<Action>{"customWorkingDirectory", &Action::customWorkingDirectory},
};

}  // namespace

// Null when there is no runnable or when it is a remote runnable; otherwise the result shares
// ownership with `runnable`.
std::shared_ptr<XCSchemeBuildableProductRunnable> XCSchemeProfileAction::buildableProductRunnable() const {
  return std::dynamic_pointer_cast<XCSchemeBuildableProductRunnable>(runnable);
}

XCSchemeProfileAction XCSchemeProfileAction::fromElement(const XMLElement& element) {
  XCSchemeProfileAction action;
  // Attributes first, then each child; an XCSchemeError from any child ends the read without
  // returning a partial action.
  readAttributes(element, action, kAttributes);
  action.runnable = readRunnable(element);
  action.pathRunnable = readOptionalChild(element, "PathRunnable", XCSchemePathRunnable::fromElement);
  action.macroExpansion = readMacroExpansion(element);
  action.commandlineArguments =
      readOptionalChild(element, "CommandLineArguments", XCSchemeCommandLineArguments::fromElement);
  action.environmentVariables =
      readOptionalChild(element, "EnvironmentVariables", XCSchemeEnvironmentVariable::parseVariables);
  action.readScripts(element);
  return action;
}

XMLElement XCSchemeProfileAction::xmlElement() const {
  XMLElement element("ProfileAction");
  writeAttributes(element, *this, kAttributes);
  // The base action's XML goes in before the runnable and the other children.
  writeXML(element);
  if (runnable) element.addChild(runnable->xmlElement());
  if (pathRunnable) element.addChild(pathRunnable->xmlElement());
  if (commandlineArguments) element.addChild(commandlineArguments->xmlElement());
  if (environmentVariables) element.addChild(XCSchemeEnvironmentVariable::xmlElement(*environmentVariables));
  // MacroExpansion is written last, though it is read before the arguments.
  if (macroExpansion) element.addChild(macroExpansionElement(*macroExpansion));
  return element;
}

}  // namespace tessel
