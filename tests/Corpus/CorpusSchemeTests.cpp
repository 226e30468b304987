/*
 * Checks the scheme reader and writer against every .xcscheme file under TESSEL_CORPUS by
 * predicting the written text from the parsed XML. For each file, predictedRefusal first decides
 * whether the reader must refuse it for a missing property. Otherwise the scheme is read, written,
 * read and written again, and the output is compared with the source tree after each rule's edit
 * is applied and the tree is printed in Xcode's layout. The rule functions share tables of
 * modelled attributes, child order, defaults and flags, and they run in kEdits order because each
 * one works on the tree the earlier ones left. Hand-built schemes check that each rule, or the
 * refusal, is what changed its file, and a last test round-trips the xcschememanagement.plist
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"
#include "tests/Corpus/CorpusSupport.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;
using tessel::XMLElement;

// The rules of the scheme model that change a scheme Xcode wrote when it is written back. Except
// for the attribute order, each is an edit of the file's element tree; the expected output is the
// edited tree in Xcode's layout. An edit outside these rules is a fault of the reader or writer.
enum class Rule {
  // The printer's attribute order differs from the one Xcode used in this file.
  attributeOrder,
  // Attributes and children the model does not read are not written back.
  unmodeledDropped,
  // A truth value in another spelling ("Yes", or any other text) is written as "YES" or "NO".
  booleanSpellings,
  // Attributes the model always writes are added with their defaults when the file lacks them.
  defaultsAdded,
  // Attributes at their default that the model leaves out are dropped.
  defaultsLeftOut,
  // Every action, and "BuildActionEntries" and "Testables", are always written, also empty.
  containersAlwaysWritten,
  // Containers with nothing the model reads in them are not written.
  emptyContainersDropped,
  // The children of actions and testables come in the model's order.
  childOrder,
  // An execution action keeps its type (a shell script when it has none) and writes its title,
  // and a shell script its script text, also when the file had none.
  executionActionDefaults,
};

// The order in which checkScheme applies the edits; later edits rely on earlier ones.
// dropUnmodeled runs first, so the others see only modelled attributes and children.
// writeContainers adds actions and lists before emptyContainersDropped and childOrder run, so the
// added elements survive and move into place. Attribute order is left out because it is not a tree
// edit: it is found by comparing printed text.
constexpr Rule kEdits[] = {Rule::unmodeledDropped, Rule::booleanSpellings,      Rule::defaultsAdded,
                           Rule::defaultsLeftOut,  Rule::containersAlwaysWritten, Rule::emptyContainersDropped,
                           Rule::childOrder, Rule::executionActionDefaults};

// Gives the label under which the tally counts a rule and by which the hand-built cases name their
// expected outcome; the two must match exactly.
const char* ruleName(Rule rule) {
  switch (rule) {
    case Rule::attributeOrder: return "attribute order";
    case Rule::unmodeledDropped: return "attributes and elements the model does not hold";
    case Rule::booleanSpellings: return "Boolean spellings";
    case Rule::defaultsAdded: return "always-written attributes added";
    case Rule::defaultsLeftOut: return "default attributes left out";
    case Rule::containersAlwaysWritten: return "actions and lists always written";
    case Rule::emptyContainersDropped: return "empty lists dropped";
    case Rule::childOrder: return "child order";
    case Rule::executionActionDefaults: return "execution action type, title and script written";
  }
  // Reached only for a value outside the enumeration, since every case above returns.
  return "";
}

using Pairs = std::set<std::pair<std::string_view, std::string_view>>;

// Visits every element with the name of its parent ("" for the root).
void visit(XMLElement& element, std::string_view parent, const std::function<void(XMLElement&, std::string_view)>& f) {
  // The callback runs before the children are visited, so children it erases are never visited and
  // the children it keeps or adds are visited afterwards; dropUnmodeled relies on this to skip
  // subtrees it has removed.
  f(element, parent);
  // The parent's name is passed down, but none of the callbacks in this file use it.
  for (auto& child : element.children()) visit(child, element.name(), f);
}

// The attributes each element is read with; every other attribute of these elements is not written
// back. Elements not listed (containers) have no attributes in the model.
const std::map<std::string_view, std::set<std::string_view>> kModelledAttributes = {
    {"Scheme", {"LastUpgradeVersion", "version", "wasCreatedForAppExtension"}},
    {"BuildAction", {"parallelizeBuildables", "buildImplicitDependencies", "runPostActionsOnFailure"}},
    {"BuildActionEntry",
     {"buildForTesting", "buildForRunning", "buildForProfiling", "buildForArchiving", "buildForAnalyzing"}},
    {"BuildableReference",
     {"BuildableIdentifier", "BlueprintIdentifier", "BuildableName", "BlueprintName", "ReferencedContainer"}},
    {"BuildableProductRunnable", {"runnableDebuggingMode"}},
    {"RemoteRunnable", {"runnableDebuggingMode", "BundleIdentifier", "RemotePath"}},
    {"PathRunnable", {"runnableDebuggingMode", "FilePath"}},
    {"ExecutionAction", {"ActionType"}},
    {"ActionContent", {"title", "scriptText", "shellToInvoke"}},
    {"TestAction",
     {"buildConfiguration", "selectedDebuggerIdentifier", "selectedLauncherIdentifier", "shouldUseLaunchSchemeArgsEnv",
      "codeCoverageEnabled", "onlyGenerateCoverageForSpecifiedTargets", "enableAddressSanitizer",
      "enableASanStackUseAfterReturn", "enableThreadSanitizer", "enableUBSanitizer", "disableMainThreadChecker",
      "language", "region", "systemAttachmentLifetime", "userAttachmentLifetime", "customLLDBInitFile"}},
    {"LaunchAction",
     {"selectedDebuggerIdentifier", "selectedLauncherIdentifier", "buildConfiguration", "launchStyle",
      "askForAppToLaunch", "customWorkingDirectory", "useCustomWorkingDirectory", "ignoresPersistentStateOnLaunch",
      "debugDocumentVersioning", "debugServiceExtension", "allowLocationSimulation", "enableGPUFrameCaptureMode",
      "enableGPUValidationMode", "enableAddressSanitizer", "enableASanStackUseAfterReturn", "enableThreadSanitizer",
      "stopOnEveryThreadSanitizerIssue", "enableUBSanitizer", "stopOnEveryUBSanitizerIssue",
      "disableMainThreadChecker", "disablePerformanceAntipatternChecker", "stopOnEveryMainThreadCheckerIssue",
      "language", "region", "launchAutomaticallySubstyle", "customLaunchCommand", "customLLDBInitFile"}},
    {"ProfileAction",
     {"buildConfiguration", "shouldUseLaunchSchemeArgsEnv", "savedToolIdentifier", "ignoresPersistentStateOnLaunch",
      "customWorkingDirectory", "useCustomWorkingDirectory", "debugDocumentVersioning", "askForAppToLaunch",
      "enableTestabilityWhenProfilingTests", "launchAutomaticallySubstyle"}},
    {"AnalyzeAction", {"buildConfiguration"}},
    {"ArchiveAction", {"buildConfiguration", "revealArchiveInOrganizer", "customArchiveName"}},
    {"TestableReference", {"skipped", "parallelizable", "testExecutionOrdering", "useTestSelectionWhitelist"}},
    {"Test", {"Identifier"}},
    {"TestPlanReference", {"reference", "default"}},
    {"CommandLineArgument", {"argument", "isEnabled"}},
    {"EnvironmentVariable", {"key", "value", "isEnabled"}},
    {"AdditionalOption", {"key", "value", "isEnabled"}},
    {"LocationScenarioReference", {"identifier", "referenceType"}},
    {"StoreKitConfigurationFileReference", {"identifier"}},
};

// The children each element with a fixed set of them is read with, in the order they are written;
// other children of these elements are not written back.
const std::map<std::string_view, std::vector<std::string_view>> kChildOrder = {
    {"Scheme", {"BuildAction", "TestAction", "LaunchAction", "ProfileAction", "AnalyzeAction", "ArchiveAction"}},
    {"BuildAction", {"PreActions", "PostActions", "BuildActionEntries"}},
    {"TestAction",
     {"PreActions", "PostActions", "TestPlans", "MacroExpansion", "Testables", "CommandLineArguments",
      "EnvironmentVariables", "AdditionalOptions", "CodeCoverageTargets"}},
    {"LaunchAction",
     {"PreActions", "PostActions", "BuildableProductRunnable", "RemoteRunnable", "PathRunnable",
      "LocationScenarioReference", "MacroExpansion", "CommandLineArguments", "EnvironmentVariables",
      "StoreKitConfigurationFileReference", "AdditionalOptions"}},
    {"ProfileAction",
     {"PreActions", "PostActions", "BuildableProductRunnable", "RemoteRunnable", "PathRunnable",
      "CommandLineArguments", "EnvironmentVariables", "MacroExpansion"}},
    {"TestableReference", {"BuildableReference", "LocationScenarioReference", "SelectedTests", "SkippedTests"}},
    {"AnalyzeAction", {}},
    {"ArchiveAction", {"PreActions", "PostActions"}},
    {"ExecutionAction", {"ActionContent"}},
    {"ActionContent", {"EnvironmentBuildable"}},
    {"EnvironmentBuildable", {"BuildableReference"}},
    {"BuildableProductRunnable", {"BuildableReference"}},
    {"RemoteRunnable", {"BuildableReference"}},
};

// The attributes a buildable reference cannot be read without, in the order the reader asks for them.
constexpr const char* kBuildableReferenceRequired[] = {"BuildableIdentifier", "BuildableName", "BlueprintName",
                                                        "ReferencedContainer"};

// A reference missing BlueprintIdentifier still counts as readable, because only the four names in
// kBuildableReferenceRequired are checked.
bool readableReference(const XMLElement& reference) {
  return std::all_of(std::begin(kBuildableReferenceRequired), std::end(kBuildableReferenceRequired),
                     [&](const char* name) { return reference.attribute(name).has_value(); });
}

// Carries out the unmodeledDropped rule: attributes, text and children the model does not read are
// removed, so the tree keeps only what a read and write can carry.
void dropUnmodeled(XMLElement& root) {
  // A document whose root is not a scheme reads as an empty one.
  if (root.name() != "Scheme") root = XMLElement("Scheme");
  // Because visit goes parent first, children erased here are never edited themselves.
  visit(root, "", [](XMLElement& element, std::string_view) {
    // An element with no row, such as a container like Testables, loses every attribute, because
    // the erase below then drops all of them.
    auto modelled = kModelledAttributes.find(element.name());
    std::erase_if(element.attributes(), [&](const auto& attribute) {
      return modelled == kModelledAttributes.end() || !modelled->second.contains(attribute.first);
    });
    // Text content is cleared on every element, so the expected output never carries element text.
    element.setValue(std::nullopt);
    // Elements without a fixed child list keep children of any name; for example,
    // CommandLineArguments keeps an EnvironmentVariable child, which predictedRefusal then
    // reports.
    auto children = kChildOrder.find(element.name());
    if (children == kChildOrder.end()) return;
    // Of each kind of child only the first is read.
    std::set<std::string> seen;
    // A child is erased when its name is not in the list or when an earlier sibling had the same
    // name. Because of short-circuiting, only listed names are inserted into seen. Example: in a
    // BuildAction with PreActions, PostActions, PreActions, the second PreActions goes.
    std::erase_if(element.children(), [&](const XMLElement& child) {
      return std::find(children->second.begin(), children->second.end(), child.name()) == children->second.end() ||
             !seen.insert(child.name()).second;
    });
    // An action runs a product runnable when it has one, else a remote runnable.
    if (!element.child("BuildableProductRunnable").isNotFound()) {
      // PathRunnable is not affected here; only a RemoteRunnable beside a product runnable is
      // removed, as in the case "a second runnable".
      std::erase_if(element.children(), [](const XMLElement& child) { return child.name() == "RemoteRunnable"; });
    }
    // A runnable or a script's environment stays usable without its product: a reference the reader
    // cannot read is dropped.
    if (element.name() == "BuildableProductRunnable" || element.name() == "RemoteRunnable" ||
        element.name() == "EnvironmentBuildable") {
      // After the filter above, these elements hold at most a BuildableReference, so only a
      // reference lacking one of the four required attributes is erased. An EnvironmentBuildable
      // left empty this way is then removed by dropEmptyContainers.
      std::erase_if(element.children(), [](const XMLElement& child) { return !readableReference(child); });
    }
    // Only the test list of the testable's selection mode is written.
    if (element.name() == "TestableReference") {
      // The raw attribute text is compared before respellBooleans runs, so only the exact spelling
      // "YES" selects whitelist mode, and a missing attribute reads as not whitelisted.
      const bool whitelist = element.attribute("useTestSelectionWhitelist") == "YES";
      std::erase_if(element.children(), [&](const XMLElement& child) {
        // Whitelisted testables lose SkippedTests and the others lose SelectedTests. Example:
        // skipped="NO" with no whitelist attribute and a SelectedTests list loses that list.
        return child.name() == (whitelist ? "SkippedTests" : "SelectedTests");
      });
    }
  });
}

// Truth values that are always written as "YES" or "NO"; "askForAppToLaunch" reads "Yes" as true too.
const Pairs kAlwaysWrittenFlags = {
    {"BuildAction", "parallelizeBuildables"},     {"BuildAction", "buildImplicitDependencies"},
    {"BuildActionEntry", "buildForTesting"},      {"BuildActionEntry", "buildForRunning"},
    {"BuildActionEntry", "buildForProfiling"},    {"BuildActionEntry", "buildForArchiving"},
    {"BuildActionEntry", "buildForAnalyzing"},    {"TestAction", "shouldUseLaunchSchemeArgsEnv"},
    {"LaunchAction", "useCustomWorkingDirectory"}, {"LaunchAction", "ignoresPersistentStateOnLaunch"},
    {"LaunchAction", "debugDocumentVersioning"},  {"LaunchAction", "allowLocationSimulation"},
    {"LaunchAction", "askForAppToLaunch"},        {"ProfileAction", "shouldUseLaunchSchemeArgsEnv"},
    {"ProfileAction", "useCustomWorkingDirectory"}, {"ProfileAction", "debugDocumentVersioning"},
    {"ProfileAction", "askForAppToLaunch"},       {"ArchiveAction", "revealArchiveInOrganizer"},
    {"CommandLineArgument", "isEnabled"},         {"EnvironmentVariable", "isEnabled"},
    {"AdditionalOption", "isEnabled"},            {"TestableReference", "skipped"},
    {"TestableReference", "useTestSelectionWhitelist"}, {"Scheme", "wasCreatedForAppExtension"},
    {"BuildAction", "runPostActionsOnFailure"},   {"TestAction", "onlyGenerateCoverageForSpecifiedTargets"},
};

// Carries out the booleanSpellings rule on the listed element and attribute pairs only; every
// other attribute keeps its text.
void respellBooleans(XMLElement& root) {
  visit(root, "", [](XMLElement& element, std::string_view) {
    for (auto& [name, value] : element.attributes()) {
      // The pair lookup is keyed by the element's own name, so the same attribute name can be a
      // flag on one element and free text on another.
      if (!kAlwaysWrittenFlags.contains({element.name(), name})) continue;
      // Only "YES" is true, plus "Yes" for askForAppToLaunch. So wasCreatedForAppExtension="Yes"
      // becomes "NO", as the capitalised-truth-value case expects, and "true" becomes "NO" too.
      bool isTrue = value == "YES" || (name == "askForAppToLaunch" && value == "Yes");
      value = isTrue ? "YES" : "NO";
    }
  });
}

// Attributes always written, with the value a missing one reads as.
const std::map<std::string_view, std::vector<std::pair<std::string, std::string>>> kAlwaysWritten = {
    {"BuildAction", {{"parallelizeBuildables", "YES"}, {"buildImplicitDependencies", "YES"}}},
    {"BuildActionEntry",
     {{"buildForTesting", "YES"},
      {"buildForRunning", "YES"},
      {"buildForProfiling", "YES"},
      {"buildForArchiving", "YES"},
      {"buildForAnalyzing", "YES"}}},
    {"TestAction",
     {{"buildConfiguration", "Debug"},
      {"selectedDebuggerIdentifier", "Xcode.DebuggerFoundation.Debugger.LLDB"},
      {"selectedLauncherIdentifier", "Xcode.DebuggerFoundation.Launcher.LLDB"},
      {"shouldUseLaunchSchemeArgsEnv", "YES"}}},
    {"LaunchAction",
     {{"buildConfiguration", "Debug"},
      {"selectedDebuggerIdentifier", "Xcode.DebuggerFoundation.Debugger.LLDB"},
      {"selectedLauncherIdentifier", "Xcode.DebuggerFoundation.Launcher.LLDB"},
      {"launchStyle", "0"},
      {"useCustomWorkingDirectory", "NO"},
      {"ignoresPersistentStateOnLaunch", "NO"},
      {"debugDocumentVersioning", "YES"},
      {"debugServiceExtension", "internal"},
      {"allowLocationSimulation", "YES"}}},
    {"ProfileAction",
     {{"buildConfiguration", "Release"},
      {"shouldUseLaunchSchemeArgsEnv", "YES"},
      {"savedToolIdentifier", ""},
      {"useCustomWorkingDirectory", "NO"},
      {"debugDocumentVersioning", "YES"}}},
    {"AnalyzeAction", {{"buildConfiguration", "Debug"}}},
    {"ArchiveAction", {{"buildConfiguration", "Release"}, {"revealArchiveInOrganizer", "YES"}}},
    {"BuildableProductRunnable", {{"runnableDebuggingMode", "0"}}},
    {"RemoteRunnable", {{"runnableDebuggingMode", "0"}, {"BundleIdentifier", ""}}},
    {"PathRunnable", {{"runnableDebuggingMode", "0"}, {"FilePath", ""}}},
    {"TestableReference", {{"skipped", "NO"}, {"useTestSelectionWhitelist", "NO"}}},
};

// Carries out the defaultsAdded rule. writeContainers calls it again so that actions it adds also
// get their always-written attributes.
void addDefaults(XMLElement& root) {
  visit(root, "", [](XMLElement& element, std::string_view) {
    auto row = kAlwaysWritten.find(element.name());
    // Elements without a row, such as containers and references, get no defaults.
    if (row == kAlwaysWritten.end()) return;
    // try_emplace leaves a value the file already has, so only missing attributes are added;
    // running the function twice changes nothing more.
    for (const auto& [name, value] : row->second) element.attributes().try_emplace(name, value);
    // A launch style that names no style reads as the default one.
    if (element.name() == "LaunchAction") {
      // launchStyle always exists at this point, because try_emplace above adds "0" when it is
      // missing.
      auto& style = element.attributes()["launchStyle"];
      // Only "0", "1" and "2" are kept; for example, launchStyle="7" becomes "0", which is the
      // case "launch style that names no style".
      if (style != "0" && style != "1" && style != "2") style = "0";
    }
  });
}

// Truth values written only when true ("YES"); anything else is left out.
const Pairs kFlagsWrittenWhenTrue = {
    {"TestAction", "codeCoverageEnabled"},        {"TestAction", "enableAddressSanitizer"},
    {"TestAction", "enableASanStackUseAfterReturn"}, {"TestAction", "enableThreadSanitizer"},
    {"TestAction", "enableUBSanitizer"},          {"TestAction", "disableMainThreadChecker"},
    {"LaunchAction", "enableAddressSanitizer"},   {"LaunchAction", "enableASanStackUseAfterReturn"},
    {"LaunchAction", "enableThreadSanitizer"},    {"LaunchAction", "stopOnEveryThreadSanitizerIssue"},
    {"LaunchAction", "enableUBSanitizer"},        {"LaunchAction", "stopOnEveryUBSanitizerIssue"},
    {"LaunchAction", "disableMainThreadChecker"}, {"LaunchAction", "disablePerformanceAntipatternChecker"},
    {"LaunchAction", "stopOnEveryMainThreadCheckerIssue"}, {"ProfileAction", "ignoresPersistentStateOnLaunch"},
    {"TestableReference", "parallelizable"},      {"TestPlanReference", "default"},
};

// Carries out the defaultsLeftOut rule; the predicate returns true for each attribute to drop.
void leaveOutDefaults(XMLElement& root) {
  visit(root, "", [](XMLElement& element, std::string_view) {
    std::erase_if(element.attributes(), [&](const auto& attribute) {
      const auto& [name, value] = attribute;
      // For example, codeCoverageEnabled="NO" or "yes" is dropped, and "YES" is kept.
      if (kFlagsWrittenWhenTrue.contains({element.name(), name})) return value != "YES";
      if (element.name() == "LaunchAction" && name == "enableGPUFrameCaptureMode") {
        // GPU frame capture is kept only for the values 1, 2 and 3, so "0" or any other text is
        // dropped.
        return value != "1" && value != "2" && value != "3";
      }
      if (element.name() == "LaunchAction" && name == "enableGPUValidationMode") return value != "1" && value != "2";
      // This is kept only when spelled exactly "No"; any other value, including "YES", is dropped.
      if (element.name() == "ProfileAction" && name == "enableTestabilityWhenProfilingTests") return value != "No";
      // Only "random" ordering is written, so any other value is dropped.
      if (element.name() == "TestableReference" && name == "testExecutionOrdering") return value != "random";
      // An attachment lifetime that names none is dropped; the user's is written only to keep always.
      if (element.name() == "TestAction" && name == "systemAttachmentLifetime") {
        return value != "keepAlways" && value != "keepNever";
      }
      // A user lifetime of "keepNever" is dropped here. writeDropsWhatWasRead therefore skips the
      // model comparison for such files.
      if (element.name() == "TestAction" && name == "userAttachmentLifetime") return value != "keepAlways";
      // Attributes not listed above always stay.
      return false;
    });
  });
}

// Carries out the containersAlwaysWritten rule. The added elements are appended at the end;
// orderChildren later moves them to their place.
void writeContainers(XMLElement& root) {
  // Every action is written, also one the file lacks.
  for (const char* action : {"BuildAction", "TestAction", "LaunchAction", "ProfileAction", "AnalyzeAction",
                             "ArchiveAction"}) {
    if (root.child(action).isNotFound()) root.addChild(XMLElement(action));
  }
  // Adds the always-written attributes to the actions just added. Existing actions are unchanged
  // because addDefaults already ran in its own rule and try_emplace keeps existing values.
  addDefaults(root);
  for (auto& action : root.children()) {
    // BuildActionEntries and Testables are not keys of kContainerContents, so dropEmptyContainers
    // keeps them even when empty.
    if (action.name() == "BuildAction" && action.child("BuildActionEntries").isNotFound()) {
      action.addChild(XMLElement("BuildActionEntries"));
    }
    if (action.name() == "TestAction" && action.child("Testables").isNotFound()) action.addChild(XMLElement("Testables"));
  }
}

// Containers and the children that make them worth writing.
const std::map<std::string_view, std::string_view> kContainerContents = {
    {"AdditionalOptions", "AdditionalOption"}, {"CodeCoverageTargets", "BuildableReference"},
    {"TestPlans", "TestPlanReference"},        {"SkippedTests", "Test"},
    {"SelectedTests", "Test"},                 {"PreActions", "ExecutionAction"},
    {"PostActions", "ExecutionAction"},        {"MacroExpansion", "BuildableReference"},
    {"EnvironmentBuildable", "BuildableReference"},
};

// Carries out the emptyContainersDropped rule. One pass is enough, because none of the content
// kinds in kContainerContents is itself a container: removing a container never empties another
// one.
void dropEmptyContainers(XMLElement& root) {
  visit(root, "", [](XMLElement& element, std::string_view) {
    // A container is removed when it has no child of its content kind, even if it has children of
    // other names. For example, PreActions holding only an unknown element is removed, because
    // dropUnmodeled keeps all children of PreActions.
    std::erase_if(element.children(), [](const XMLElement& child) {
      auto contents = kContainerContents.find(child.name());
      return contents != kContainerContents.end() && child.children(contents->second).empty();
    });
  });
}


// Carries out the childOrder rule for elements with a fixed child list; other elements keep their
// children's order.
void orderChildren(XMLElement& root) {
  visit(root, "", [](XMLElement& element, std::string_view) {
    auto row = kChildOrder.find(element.name());
    if (row == kChildOrder.end()) return;
    const auto& order = row->second;
    // The rank is the child's index in the list. An unlisted name ranks as order.size(), after
    // every listed one. Example in LaunchAction: MacroExpansion ranks 6 and PreActions 0, so
    // PreActions moves first.
    auto rank = [&](const XMLElement& child) { return std::find(order.begin(), order.end(), child.name()) - order.begin(); };
    // The stable sort keeps children of equal rank in their original relative order.
    std::stable_sort(element.children().begin(), element.children().end(),
                     [&](const XMLElement& lhs, const XMLElement& rhs) { return rank(lhs) < rank(rhs); });
  });
}

// Applies one rule's edit to the tree in place; checkScheme compares the tree before and after to
// decide whether the rule changed the file.
void apply(Rule rule, XMLElement& root) {
  switch (rule) {
    case Rule::unmodeledDropped: return dropUnmodeled(root);
    case Rule::booleanSpellings: return respellBooleans(root);
    case Rule::defaultsAdded: return addDefaults(root);
    case Rule::defaultsLeftOut: return leaveOutDefaults(root);
    case Rule::containersAlwaysWritten: return writeContainers(root);
    case Rule::emptyContainersDropped: return dropEmptyContainers(root);
    case Rule::childOrder: return orderChildren(root);
    // Carries out the executionActionDefaults rule on each ExecutionAction.
    case Rule::executionActionDefaults:
      return visit(root, "", [](XMLElement& element, std::string_view) {
        if (element.name() != "ExecutionAction") return;
        const std::string shellScript = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction";
        // An action without a type becomes a shell script, and an existing type is kept.
        element.attributes().try_emplace("ActionType", shellScript);
        // An ActionContent is added when there is none, so every action gets a title below.
        if (element.child("ActionContent").isNotFound()) element.addChild(XMLElement("ActionContent"));
        for (auto& content : element.children()) {
          if (content.name() != "ActionContent") continue;
          // A title is added only when missing, so the case with title "Mail" keeps its title.
          content.attributes().try_emplace("title", "Run Script");
          if (element.attribute("ActionType") == shellScript) {
            content.attributes().try_emplace("scriptText", "");
          } else if (content.attribute("scriptText") == "") {
            content.attributes().erase("scriptText");
          }
          // Only the first ActionContent is edited.
          break;
        }
      });
    // There is nothing to edit for attribute order, which checkScheme detects by comparing printed
    // text.
    case Rule::attributeOrder: return;
  }
}

// A required element or attribute the reader needs is missing, usually because an element of a kind
// the model does not read stands in its place (a build entry holding a test-plan reference instead
// of a buildable reference). Returns the property the refusal names, or nothing. The parts are
// visited in the order the reader reads them, so the first missing one is the one it names.
std::optional<std::string> predictedRefusal(const XMLElement& document) {
  // A document whose root is not a Scheme reads as an empty scheme, so no refusal is predicted for
  // it.
  if (document.name() != "Scheme") return std::nullopt;
  using Missing = std::optional<std::string>;
  // Returns the first absent name in list order; this is the property the error is expected to
  // name.
  auto missingOf = [](const XMLElement& element, std::initializer_list<const char*> required) -> Missing {
    for (const char* name : required) {
      if (!element.attribute(name)) return name;
    }
    return std::nullopt;
  };
  // This is used on e.child("BuildableReference") without the optional guard, so a required
  // reference is checked even when the element is absent, unlike macro, where the check is
  // guarded.
  auto reference = [&](const XMLElement& element) -> Missing {
    for (const char* name : kBuildableReferenceRequired) {
      if (!element.attribute(name)) return name;
    }
    return std::nullopt;
  };
  // Each item of the first container of that name.
  auto items = [](const XMLElement& parent, std::string_view container, std::string_view item) {
    // Only children named item count; other children of the container are ignored, unlike in
    // argument lists.
    return parent.child(container).children(item);
  };
  // Elements are checked in document order, and the first element with a missing name decides the
  // result.
  auto each = [](const std::vector<const XMLElement*>& elements, const std::function<Missing(const XMLElement&)>& f) {
    for (const auto* element : elements) {
      if (auto missing = f(*element)) return missing;
    }
    return Missing();
  };
  // An absent optional element adds no requirement.
  auto optional = [](const XMLElement& element, const std::function<Missing(const XMLElement&)>& f) {
    return element.isNotFound() ? Missing() : f(element);
  };
  auto location = [&](const XMLElement& e) { return missingOf(e, {"identifier", "referenceType"}); };
  auto test = [&](const XMLElement& e) { return missingOf(e, {"Identifier"}); };
  // Every child of an argument or variable list is read as one, whatever its name.
  auto allChildren = [](const XMLElement& list) {
    std::vector<const XMLElement*> children;
    for (const auto& child : list.children()) children.push_back(&child);
    return children;
  };
  // Arguments are checked before variables, so a file missing properties in both reports the
  // argument's.
  auto arguments = [&](const XMLElement& action) -> Missing {
    if (auto missing = each(allChildren(action.child("CommandLineArguments")),
                            [&](const XMLElement& e) { return missingOf(e, {"argument", "isEnabled"}); })) {
      return missing;
    }
    return each(allChildren(action.child("EnvironmentVariables")),
                [&](const XMLElement& e) { return missingOf(e, {"key", "value", "isEnabled"}); });
  };
  // The buildable reference in a MacroExpansion is optional and is checked only when present.
  // Example: a reference lacking only ReferencedContainer predicts "ReferencedContainer".
  auto macro = [&](const XMLElement& action) {
    return optional(action.child("MacroExpansion").child("BuildableReference"), reference);
  };
  // Additional options need only key and value, while arguments and variables also need isEnabled.
  auto options = [&](const XMLElement& action) {
    return each(items(action, "AdditionalOptions", "AdditionalOption"),
                [&](const XMLElement& e) { return missingOf(e, {"key", "value"}); });
  };

  // These are looked up before the steps run, and AnalyzeAction and ArchiveAction get no step
  // here.
  const XMLElement& build = document.child("BuildAction");
  const XMLElement& testing = document.child("TestAction");
  const XMLElement& launch = document.child("LaunchAction");
  const XMLElement& profile = document.child("ProfileAction");
  // The steps run in the order the reader reads the scheme, and the first step that finds
  // something missing decides the prediction.
  const std::vector<std::function<Missing()>> steps = {
      [&] {
        return each(items(build, "BuildActionEntries", "BuildActionEntry"),
                    [&](const XMLElement& e) { return reference(e.child("BuildableReference")); });
      },
      [&] {
        return each(items(testing, "Testables", "TestableReference"), [&](const XMLElement& e) -> Missing {
          if (auto missing = reference(e.child("BuildableReference"))) return missing;
          if (auto missing = optional(e.child("LocationScenarioReference"), location)) return missing;
          if (auto missing = each(items(e, "SelectedTests", "Test"), test)) return missing;
          return each(items(e, "SkippedTests", "Test"), test);
        });
      },
      [&] {
        // A TestPlanReference without reference predicts "reference", as in the case "test plan
        // without its reference".
        return each(items(testing, "TestPlans", "TestPlanReference"),
                    [&](const XMLElement& e) { return missingOf(e, {"reference"}); });
      },
      [&] { return each(items(testing, "CodeCoverageTargets", "BuildableReference"), reference); },
      [&] { return macro(testing); },
      [&] { return options(testing); },
      [&] { return arguments(testing); },
      [&] { return macro(launch); },
      [&] { return optional(launch.child("LocationScenarioReference"), location); },
      [&] { return options(launch); },
      [&] { return arguments(launch); },
      [&] {
        return optional(launch.child("StoreKitConfigurationFileReference"),
                        [&](const XMLElement& e) { return missingOf(e, {"identifier"}); });
      },
      [&] { return macro(profile); },
      [&] { return arguments(profile); },
  };
  // Later steps are not run once one returns a name.
  for (const auto& step : steps) {
    if (auto missing = step()) return missing;
  }
  return std::nullopt;
}

// The model holds two things it does not write: the test list of a testable's other selection
// mode, and a user attachment lifetime of "keepNever". A file with either reads back unequal.
bool writeDropsWhatWasRead(XMLElement& root) {
  // Must run on the tree before the edits, since dropUnmodeled and leaveOutDefaults remove exactly
  // what it looks for.
  bool drops = false;
  visit(root, "", [&](XMLElement& element, std::string_view) {
    // "keepNever" is read into the model, but leaveOutDefaults shows it is not written.
    if (element.name() == "TestAction" && element.attribute("userAttachmentLifetime") == "keepNever") drops = true;
    if (element.name() != "TestableReference") return;
    const bool whitelist = element.attribute("useTestSelectionWhitelist") == "YES";
    // Only a non-empty list of the other mode counts; an empty SelectedTests or SkippedTests list
    // drops nothing the model compares.
    if (!element.child(whitelist ? "SkippedTests" : "SelectedTests").children("Test").empty()) drops = true;
  });
  return drops;
}

// The tally's column labels: attribute order first, then the edits in kEdits order.
std::vector<std::string> ruleNames() {
  std::vector<std::string> names = {ruleName(Rule::attributeOrder)};
  for (auto rule : kEdits) names.push_back(ruleName(rule));
  return names;
}

// The label under which refused files are tallied and which hand-built cases use as their expected
// outcome.
const std::string kRefusal = "a required element or attribute is missing (a kind the model does not read in its place)";

// Reads one scheme file, writes it back and checks the written text against the file with the
// model's rules applied; counts the outcome in the tally.
void checkScheme(const fs::path& path, const std::string& name, corpus::Tally& tally, const TemporaryFolder& scratch) {
  // The original bytes are kept for two checks: identity with the written output and the
  // attribute-order check.
  const std::string original = platform::FilePath(path.string()).read();
  try {
    auto document = tessel::XMLDocument::parse(original);
    // The prediction is taken from the unedited tree, before reading, so it can be compared with
    // both outcomes below.
    const auto refusal = predictedRefusal(document.root());
    std::optional<tessel::XCScheme> scheme;
    try {
      scheme.emplace(tessel::XCScheme::at(platform::FilePath(path.string())));
    } catch (const tessel::XCSchemeError& error) {
      // A refusal counts as expected only when a missing property was predicted, the error kind is
      // missing, and the named property equals the prediction.
      EXPECT_TRUE(refusal) << "refused although nothing the reader needs is missing: " << error.what();
      EXPECT_EQ(error.kind(), tessel::XCSchemeError::Case::missing);
      if (refusal) {
        EXPECT_EQ(error.property(), *refusal);
        // Refusals are tallied only when predicted; an unpredicted one is already a failure above.
        tally.refused(name, kRefusal, error.what());
      }
      return;
    }
    // Reading succeeded, so a predicted missing property is a test failure.
    EXPECT_FALSE(refusal) << "read although " << refusal.value_or("") << " is missing";
    // The written file is named after the scheme's name, in the scratch folder.
    auto out = scratch.path() + (scheme->name + ".xcscheme");
    scheme->write(out, true);
    const std::string written = out.read();

    const bool drops = writeDropsWhatWasRead(document.root());
    std::vector<std::string> rules;
    // Any difference between the original bytes and the unedited tree printed in Xcode's layout is
    // credited to attribute order.
    if (document.xmlXcodeFormat() != original) rules.push_back(ruleName(Rule::attributeOrder));
    for (auto rule : kEdits) {
      // A copy of the tree before the edit lets the comparison credit only the rules that actually
      // changed something.
      auto before = document.root();
      apply(rule, document.root());
      if (!(document.root() == before)) rules.push_back(ruleName(rule));
    }
    // The expected text is the tree after all edits, printed in the same layout that produced the
    // attribute-order check.
    const std::string expected = document.xmlXcodeFormat();
    EXPECT_EQ(written, expected);

    // What was read and not changed writes back the same model and the same bytes.
    auto again = tessel::XCScheme::at(out);
    if (!drops) {
      EXPECT_EQ(again, *scheme);
    }
    auto second = scratch.path() + "second.xcscheme";
    again.write(second, false);
    // Writing the reread model must reproduce the first output byte for byte.
    EXPECT_EQ(second.read(), written);

    // Files written unchanged count as identical. Files that match the prediction count as changed
    // by the collected rules. A mismatch was already reported by EXPECT_EQ and is not tallied.
    if (written == original) {
      tally.identical(name);
    } else if (written == expected) {
      tally.changed(name, rules);
    }
  } catch (const std::exception& error) {
    // Any other error, such as a parse or file error, fails this file, while the loop in the
    // caller goes on to the next one.
    ADD_FAILURE() << error.what();
  }
}

// Gives the corpus tests their root folder and a sorted file search below it.
class CorpusSchemeTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* corpus = std::getenv("TESSEL_CORPUS");
    // Skipping in SetUp also skips the test body, so root_ stays empty only when no test runs.
    if (!corpus || !*corpus) GTEST_SKIP() << "TESSEL_CORPUS is not set";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    root_ = fs::path(corpus);
  }

  // An empty extension means matching by exact file name, as for xcschememanagement.plist. The
  // list is sorted so files are checked and printed in a stable order.
  std::vector<fs::path> files(const std::string& extension, const std::string& name = "") const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const auto& path = entry.path();
      bool wanted = extension.empty() ? path.filename() == name : path.extension() == extension;
      if (entry.is_regular_file() && wanted) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Gives corpus-relative names for traces and the tally.
  std::string relative(const fs::path& path) const { return fs::relative(path, root_).string(); }

  fs::path root_;
};

TEST_F(CorpusSchemeTest, SchemesReadAndWriteBackByTheModelsRules) {
  TemporaryFolder scratch;
  // The tally gets one column per rule, in ruleNames order.
  corpus::Tally tally("schemes", ruleNames());
  const auto found = files(".xcscheme");
  if (found.empty()) GTEST_SKIP() << "no schemes in the corpus";
  for (const auto& path : found) {
    const auto name = relative(path);
    SCOPED_TRACE(name);
    // Each file is checked independently; failures are attributed to the file by the scoped trace.
    checkScheme(path, name, tally, scratch);
  }
  tally.print();
}

// Each rule on a small scheme that takes its edge, beside the real ones: the file must come back as
// the rule predicts, and the rule (or the refusal) must be what changed it.
TEST(CorpusSchemeRuleTest, EachRuleHoldsWhereItsEdgeIsTaken) {
  // Builds a scheme document around a body. The root's attributes default to a LastUpgradeVersion,
  // so the scheme element itself needs no added defaults.
  auto scheme = [](const std::string& body, const std::string& attributes = "LastUpgradeVersion = \"1500\"") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme\n   " + attributes + ">\n" + body + "</Scheme>\n";
  };
  // Has all five buildable-reference attributes, so dropUnmodeled keeps a reference built from it.
  const std::string reference =
      R"(BuildableIdentifier = "primary" BlueprintIdentifier = "AB12" BuildableName = "App.app" BlueprintName = "App" ReferencedContainer = "container:App.xcodeproj")";
  // An open LaunchAction tag with every always-written attribute at its default. A case appends
  // its own children and closing tag, and the launch action itself changes nothing under
  // addDefaults.
  const std::string launch = R"(<LaunchAction buildConfiguration = "Debug" selectedDebuggerIdentifier = "Xcode.DebuggerFoundation.Debugger.LLDB" selectedLauncherIdentifier = "Xcode.DebuggerFoundation.Launcher.LLDB" launchStyle = "0" useCustomWorkingDirectory = "NO" ignoresPersistentStateOnLaunch = "NO" debugDocumentVersioning = "YES" debugServiceExtension = "internal" allowLocationSimulation = "YES")";
  struct Case {
    const char* label;
    std::string text;
    std::string outcome;  // the rule that must change the file, or the refusal
  };
  // Each case is built so that its expected rule or refusal must be among the outcomes its file is
  // tallied under.
  const std::vector<Case> cases = {
      {"path runnable without runnableDebuggingMode",
       scheme(launch + R"(><PathRunnable FilePath = "/bin/tool"></PathRunnable></LaunchAction>)"),
       ruleName(Rule::defaultsAdded)},
      {"remote runnable without BundleIdentifier",
       scheme(launch + R"(><RemoteRunnable runnableDebuggingMode = "2"><BuildableReference )" + reference +
              R"(></BuildableReference></RemoteRunnable></LaunchAction>)"),
       ruleName(Rule::defaultsAdded)},
      {"launch style that names no style", scheme(R"(<LaunchAction launchStyle = "7"></LaunchAction>)"),
       ruleName(Rule::defaultsAdded)},
      {"runnable whose reference lacks BlueprintName",
       scheme(launch + R"(><BuildableProductRunnable runnableDebuggingMode = "0"><BuildableReference BuildableIdentifier = "primary" BuildableName = "App.app" ReferencedContainer = "container:App.xcodeproj"></BuildableReference></BuildableProductRunnable></LaunchAction>)"),
       ruleName(Rule::unmodeledDropped)},
      {"a second runnable", scheme(launch + R"(><BuildableProductRunnable runnableDebuggingMode = "0"></BuildableProductRunnable><RemoteRunnable runnableDebuggingMode = "0" BundleIdentifier = "a.b"></RemoteRunnable></LaunchAction>)"),
       ruleName(Rule::unmodeledDropped)},
      {"selected tests without the whitelist",
       scheme(R"(<TestAction><Testables><TestableReference skipped = "NO"><BuildableReference )" + reference +
              R"(></BuildableReference><SelectedTests><Test Identifier = "A/b"></Test></SelectedTests></TestableReference></Testables></TestAction>)"),
       ruleName(Rule::unmodeledDropped)},
      {"root that is no scheme", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bucket>\n</Bucket>\n",
       ruleName(Rule::unmodeledDropped)},
      {"capitalised truth value of the scheme", scheme("", R"(wasCreatedForAppExtension = "Yes")"),
       ruleName(Rule::booleanSpellings)},
      {"attachment lifetime the user keeps never",
       scheme(R"(<TestAction userAttachmentLifetime = "keepNever"></TestAction>)"), ruleName(Rule::defaultsLeftOut)},
      {"scheme without its actions", scheme(""), ruleName(Rule::containersAlwaysWritten)},
      {"script environment without a product",
       scheme(R"(<BuildAction><PreActions><ExecutionAction ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction"><ActionContent title = "Run Script" scriptText = "true"><EnvironmentBuildable></EnvironmentBuildable></ActionContent></ExecutionAction></PreActions></BuildAction>)"),
       ruleName(Rule::emptyContainersDropped)},
      {"execution action of another type with an empty script",
       scheme(R"(<BuildAction><PreActions><ExecutionAction ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.SendEmailAction"><ActionContent title = "Mail" scriptText = ""></ActionContent></ExecutionAction></PreActions></BuildAction>)"),
       ruleName(Rule::executionActionDefaults)},
      {"archive action with a child it does not read",
       scheme(R"(<ArchiveAction buildConfiguration = "Release" revealArchiveInOrganizer = "YES"><MacroExpansion></MacroExpansion></ArchiveAction>)"),
       ruleName(Rule::unmodeledDropped)},
      {"macro expansion whose reference lacks ReferencedContainer",
       scheme(R"(<ProfileAction><MacroExpansion><BuildableReference BuildableIdentifier = "primary" BuildableName = "App.app" BlueprintName = "App"></BuildableReference></MacroExpansion></ProfileAction>)"),
       kRefusal},
      {"argument list holding an element of another name",
       scheme(R"(<TestAction><CommandLineArguments><EnvironmentVariable key = "A" value = "1" isEnabled = "YES"></EnvironmentVariable></CommandLineArguments></TestAction>)"),
       kRefusal},
      {"test plan without its reference",
       scheme(R"(<TestAction><TestPlans><TestPlanReference default = "YES"></TestPlanReference></TestPlans></TestAction>)"),
       kRefusal},
  };
  TemporaryFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case is written under its label, and checkScheme reads it from disk like a corpus file.
    auto path = scratch.file(std::string("cases/") + c.label + ".xcscheme", c.text);
    // A fresh tally per case makes a count of 1 mean that this case's file was counted under the
    // expected outcome.
    corpus::Tally tally("schemes", ruleNames());
    checkScheme(path.string(), c.label, tally, scratch);
    // Refusal cases are counted by the refusal label and all others by the rule's name.
    EXPECT_EQ(c.outcome == kRefusal ? tally.refusedFor(kRefusal) : tally.changedBy(c.outcome), 1u);
  }
}

// Each scheme management file must read, write and read back to an equal model. There is no skip
// when none are found; the count is only printed.
TEST_F(CorpusSchemeTest, SchemeManagementFilesReadAndWriteBack) {
  TemporaryFolder scratch;
  std::size_t count = 0;
  for (const auto& path : files("", "xcschememanagement.plist")) {
    SCOPED_TRACE(relative(path));
    try {
      auto management = tessel::XCSchemeManagement::at(platform::FilePath(path.string()));
      auto out = scratch.path() + "xcschememanagement.plist";
      management.write(out, true);
      // Only the models are compared here, not the written bytes.
      EXPECT_EQ(tessel::XCSchemeManagement::at(out), management);
      ++count;
    } catch (const std::exception& error) {
      // A failing file is reported and the loop goes on to the next file, which is not counted.
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "scheme management files: " << count << "\n";
}

}  // namespace
