/*
 * Maps a test action to and from its "TestAction" element. The kAttributes table pairs each
 * attribute with its field, its default and its write rule, and readAttributes and writeAttributes
 * walk that table in both directions. Children are handled by hand. On writing they follow a fixed
 * order: scripts, test plans, macro expansion, testables, command-line arguments, environment
 * variables, additional options, coverage targets. One lifetime table serves the attribute rows
 * and the public raw-value lookups alike.
 */
#include "Tessel/Scheme/XCSchemeTestAction.hpp"

#include <array>
#include <tuple>
#include <utility>

#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

using namespace schemeXML;
using Action = XCSchemeTestAction;
using Lifetime = Action::AttachmentLifetime;

// Holds the only spellings of the lifetimes. The two attribute rows and both rawValue and
// attachmentLifetimeFromRawValue read them from here.
constexpr std::array<std::pair<Lifetime, std::string_view>, 2> kLifetimes = {{
    {Lifetime::keepAlways, "keepAlways"},
    {Lifetime::keepNever, "keepNever"},
}};

// Each row's default is what a missing attribute reads as. The Written value decides what is left
// out on writing. For example, shouldUseLaunchSchemeArgsEnv is written even when false, while
// codeCoverageEnabled appears only when true.
const auto kAttributes = std::tuple{
    Text<Action>{"buildConfiguration", &Action::buildConfiguration, "Debug"},
    Text<Action>{"selectedDebuggerIdentifier", &Action::selectedDebuggerIdentifier, XCSchemeDefaults::defaultDebugger},
    Text<Action>{"selectedLauncherIdentifier", &Action::selectedLauncherIdentifier, XCSchemeDefaults::defaultLauncher},
    Flag<Action>{"shouldUseLaunchSchemeArgsEnv", &Action::shouldUseLaunchSchemeArgsEnv, true, Written::always},
    Flag<Action>{"codeCoverageEnabled", &Action::codeCoverageEnabled, false, Written::whenTrue},
    OptionalFlag<Action>{"onlyGenerateCoverageForSpecifiedTargets", &Action::onlyGenerateCoverageForSpecifiedTargets},
    Flag<Action>{"enableAddressSanitizer", &Action::enableAddressSanitizer, false, Written::whenTrue},
    Flag<Action>{"enableASanStackUseAfterReturn", &Action::enableASanStackUseAfterReturn, false, Written::whenTrue},
    Flag<Action>{"enableThreadSanitizer", &Action::enableThreadSanitizer, false, Written::whenTrue},
    Flag<Action>{"enableUBSanitizer", &Action::enableUBSanitizer, false, Written::whenTrue},
    Flag<Action>{"disableMainThreadChecker", &Action::disableMainThreadChecker, false, Written::whenTrue},
    OptionalText<Action>{"language", &Action::language},
    OptionalText<Action>{"region", &Action::region},
    OptionalRawValue<Action, Lifetime>{"systemAttachmentLifetime", &Action::systemAttachmentLifetime, kLifetimes},
    OptionalRawValue<Action, Lifetime>{"userAttachmentLifetime", &Action::userAttachmentLifetime, kLifetimes,
                                       Lifetime::keepAlways},
    OptionalText<Action>{"customLLDBInitFile", &Action::customLLDBInitFile},
};

// Named rather than a lambda so that it can be passed directly as the writer for the coverage
// targets.
XMLElement buildableReferenceElement(const XCSchemeBuildableReference& reference) { return reference.xmlElement(); }

}  // namespace

XCSchemeTestAction XCSchemeTestAction::fromElement(const XMLElement& element) {
  XCSchemeTestAction action;
  readAttributes(element, action, kAttributes);
  action.testables = readItems(element, "Testables", "TestableReference", XCSchemeTestableReference::fromElement);
  // Reads the plans into a local first, because a "TestPlans" container with no plans must read as
  // absent rather than as an empty list.
  auto plans = readItems(element, "TestPlans", "TestPlanReference", XCSchemeTestPlanReference::fromElement);
  // A present but empty list is still written as an empty "TestPlans" element. After a round trip
  // it reads back as absent, so the two actions then compare unequal.
  if (!plans.empty()) action.testPlans = std::move(plans);
  action.codeCoverageTargets =
      readItems(element, "CodeCoverageTargets", "BuildableReference", XCSchemeBuildableReference::fromElement);
  action.macroExpansion = readMacroExpansion(element);
  action.additionalOptions = XCSchemeAdditionalOption::readList(element);
  // readOptionalChild keeps "missing" apart from "empty", so a container that was absent is not
  // written back.
  action.commandlineArguments =
      readOptionalChild(element, "CommandLineArguments", XCSchemeCommandLineArguments::fromElement);
  action.environmentVariables =
      readOptionalChild(element, "EnvironmentVariables", XCSchemeEnvironmentVariable::parseVariables);
  // Fills the inherited preActions and postActions from the same element.
  action.readScripts(element);
  return action;
}

XMLElement XCSchemeTestAction::xmlElement() const {
  XMLElement element("TestAction");
  // Attributes go on the element before any child is added. writeXML then places the script
  // containers ahead of every other child.
  writeAttributes(element, *this, kAttributes);
  writeXML(element);
  if (testPlans) {
    element.addChild(itemsElement("TestPlans", *testPlans, [](const XCSchemeTestPlanReference& plan) {
      XMLElement planElement("TestPlanReference", {{"reference", plan.reference}});
      // "default" is written only for the default plan, as kYes; other plans carry only
      // "reference".
      if (plan.default_) planElement.setAttribute("default", std::string(kYes));
      return planElement;
    }));
  }
  if (macroExpansion) element.addChild(macroExpansionElement(*macroExpansion));
  // Testables are written even when the list is empty, unlike coverage targets or additional
  // options.
  element.addChild(itemsElement("Testables", testables, [](const XCSchemeTestableReference& testable) {
    return testable.xmlElement();
  }));
  if (commandlineArguments) element.addChild(commandlineArguments->xmlElement());
  if (environmentVariables) element.addChild(XCSchemeEnvironmentVariable::xmlElement(*environmentVariables));
  if (!additionalOptions.empty()) element.addChild(XCSchemeAdditionalOption::listElement(additionalOptions));
  if (!codeCoverageTargets.empty()) {
    element.addChild(itemsElement("CodeCoverageTargets", codeCoverageTargets, buildableReferenceElement));
  }
  return element;
}

bool XCSchemeTestAction::operator==(const XCSchemeTestAction& other) const {
  return testables == other.testables && testPlans == other.testPlans &&
         buildConfiguration == other.buildConfiguration &&
         selectedDebuggerIdentifier == other.selectedDebuggerIdentifier &&
         selectedLauncherIdentifier == other.selectedLauncherIdentifier &&
         shouldUseLaunchSchemeArgsEnv == other.shouldUseLaunchSchemeArgsEnv &&
         codeCoverageEnabled == other.codeCoverageEnabled && enableAddressSanitizer == other.enableAddressSanitizer &&
         enableASanStackUseAfterReturn == other.enableASanStackUseAfterReturn &&
         enableThreadSanitizer == other.enableThreadSanitizer && enableUBSanitizer == other.enableUBSanitizer &&
         disableMainThreadChecker == other.disableMainThreadChecker && macroExpansion == other.macroExpansion &&
         additionalOptions == other.additionalOptions && commandlineArguments == other.commandlineArguments &&
         environmentVariables == other.environmentVariables && language == other.language &&
         region == other.region && systemAttachmentLifetime == other.systemAttachmentLifetime &&
         userAttachmentLifetime == other.userAttachmentLifetime && codeCoverageTargets == other.codeCoverageTargets &&
         customLLDBInitFile == other.customLLDBInitFile;
}

// rawValue and attachmentLifetimeFromRawValue are inverses over kLifetimes. For example,
// rawValue(keepNever) gives "keepNever", and attachmentLifetimeFromRawValue("keepNever") gives
// keepNever back.
std::string_view XCSchemeTestAction::rawValue(AttachmentLifetime lifetime) {
  return rawValueOf<Lifetime>(kLifetimes, lifetime);
}

std::optional<XCSchemeTestAction::AttachmentLifetime> XCSchemeTestAction::attachmentLifetimeFromRawValue(
    std::string_view text) {
  return caseOf<Lifetime>(kLifetimes, text);
}

}  // namespace tessel
