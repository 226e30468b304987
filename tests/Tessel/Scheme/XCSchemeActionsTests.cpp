/*
 * Tests how each scheme action reads its XML element and writes it back. The tests cover which
 * attributes take defaults when they are absent, which spellings of YES and NO count as true, and
 * which attributes are always written rather than only when set or not at their default. They also
 * check child elements, which are kept, dropped or reordered into a fixed order, nested
 * missing-property errors that end a read, and which fields take part in equality. The helpers
 * recover the written attributes from the printed layout, so expectations can name just the
 * attributes that differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/Scheme/XCScheme.hpp"
#include "tests/Tessel/Scheme/SchemeTestSupport.hpp"

namespace {

using namespace scheme_testing;
using tessel::XCScheme;
using BuildFor = XCScheme::BuildAction::Entry::BuildFor;

// The attributes an action element is written with, as "name=value" in the printed order.
template <class Action>
std::vector<std::string> writtenAttributes(const std::string& xml) {
  // Collects one "name=value" per attribute line. The printed start tag puts the element name on
  // the first line and each attribute on its own line, indented three spaces.
  std::vector<std::string> attributes;
  auto text = printed(Action::fromElement(element(xml)).xmlElement());
  std::size_t line = text.find('\n');
  // The loop stops at the end of the text, at a line without the three-space indent (the closing
  // tag), or at an indented line opening with '<' (a child element). So only start-tag attributes
  // are taken.
  while (line != std::string::npos && text.compare(line + 1, 3, "   ") == 0 && text[line + 4] != '<') {
    auto end = text.find('\n', line + 1);
    // Takes the text after the indent up to the next line feed, or to the end of the text on the
    // last line. For example, `   launchStyle = "0"` gives `launchStyle = "0"`.
    auto entry = text.substr(line + 4, (end == std::string::npos ? text.size() : end) - line - 4);
    // The last attribute line ends with the start tag's '>', which is not part of the value.
    if (!entry.empty() && entry.back() == '>') entry.pop_back();
    // The written layout puts " = " between name and value. Replacing it makes `launchStyle = "0"`
    // into `launchStyle="0"`, the form the expectations use.
    attributes.push_back(entry.replace(entry.find(" = "), 3, "="));
    line = end;
  }
  return attributes;
}

// The written attributes other than those named in `always`, in the printed order.
template <class Action>
std::vector<std::string> extraAttributes(const std::string& xml, const std::vector<std::string>& always) {
  std::vector<std::string> extra;
  for (const auto& attribute : writtenAttributes<Action>(xml)) {
    // The name is everything before the first '=', so a value holding '=' cannot confuse the
    // filter.
    auto name = attribute.substr(0, attribute.find('='));
    if (std::find(always.begin(), always.end(), name) == always.end()) extra.push_back(attribute);
  }
  return extra;
}

// --- Build action ---------------------------------------------------------------------------------

TEST(XCSchemeBuildActionTest, EmptyElementReadsDefaultsAndWritesTheSwitches) {
  // An empty element leaves both switches on and runPostActionsOnFailure unset. The written form
  // still has both switches and an empty BuildActionEntries container, but no
  // runPostActionsOnFailure.
  auto action = XCScheme::BuildAction::fromElement(element("<BuildAction/>"));
  EXPECT_TRUE(action.parallelizeBuild);
  EXPECT_TRUE(action.buildImplicitDependencies);
  EXPECT_EQ(action.runPostActionsOnFailure, std::nullopt);
  EXPECT_EQ(printed(action.xmlElement()), R"(<BuildAction
   parallelizeBuildables = "YES"
   buildImplicitDependencies = "YES">
   <BuildActionEntries>
   </BuildActionEntries>
</BuildAction>)");

  // Only the exact spelling "YES" reads as true, so "yes" turns parallelizeBuild off. An explicit
  // "NO" makes runPostActionsOnFailure a set false, not an unset value.
  auto lowerCase = XCScheme::BuildAction::fromElement(
      element(R"(<BuildAction parallelizeBuildables="yes" runPostActionsOnFailure="NO"/>)"));
  EXPECT_FALSE(lowerCase.parallelizeBuild);
  EXPECT_EQ(lowerCase.runPostActionsOnFailure, false);
}

TEST(XCSchemeBuildActionTest, EntryPurposesReadInFileOrderAndWriteAsPresence) {
  const std::string entry =
      R"(<BuildActionEntry buildForRunning="NO" buildForArchiving="yes">)" + buildableReference() + "</BuildActionEntry>";
  // Each absent purpose attribute counts as a wanted purpose, and both "NO" and "yes" drop one. So
  // testing, profiling and analyzing remain, in the attributes' own order.
  auto read = XCScheme::BuildAction::Entry::fromElement(element(entry));
  EXPECT_EQ(read.buildFor, (std::vector<BuildFor>{BuildFor::testing, BuildFor::profiling, BuildFor::analyzing}));
  // Writing lists all five purposes in a fixed order, YES for those in the list and NO for the
  // rest, followed by the reference indented one level.
  EXPECT_EQ(printed(read.xmlElement()), R"(<BuildActionEntry
   buildForTesting = "YES"
   buildForRunning = "NO"
   buildForProfiling = "YES"
   buildForArchiving = "NO"
   buildForAnalyzing = "YES">
)" + buildableReference("   ") + "\n</BuildActionEntry>");

  // The same purposes in another order write the same element but are another value.
  auto reordered = read;
  reordered.buildFor = {BuildFor::analyzing, BuildFor::testing, BuildFor::profiling};
  // Equality compares the purpose list as a sequence, but writing only asks which purposes are
  // present. So a reordered list is a different value with the same element.
  EXPECT_FALSE(reordered == read);
  EXPECT_EQ(reordered.xmlElement(), read.xmlElement());

  // With no BuildableReference child, the error names BuildableIdentifier, the property reported
  // for the reference.
  expectMissing([] { XCScheme::BuildAction::Entry::fromElement(element("<BuildActionEntry/>")); },
                "BuildableIdentifier");
}

TEST(XCSchemeBuildActionTest, AddKeepsEveryOtherFieldAndLeavesTheReceiver) {
  XCScheme::BuildAction action;
  action.preActions = {XCScheme::ExecutionAction{.title = "Before"}};
  action.postActions = {XCScheme::ExecutionAction{.title = "After"}};
  action.parallelizeBuild = false;
  action.runPostActionsOnFailure = true;
  auto reference = XCScheme::BuildableReference::fromElement(element(buildableReference()));

  // add returns a copy with the entry appended. The receiver keeps its empty entry list, and every
  // other field, scripts included, is carried into the copy.
  auto added = action.add({reference, XCScheme::BuildAction::Entry::buildForDefault()});
  ASSERT_EQ(added.buildActionEntries.size(), 1u);
  EXPECT_TRUE(action.buildActionEntries.empty());
  auto expected = action;
  expected.buildActionEntries = added.buildActionEntries;
  EXPECT_EQ(added, expected);
  EXPECT_TRUE(added.buildImplicitDependencies);
}

TEST(XCSchemeBuildActionTest, SharedPurposeListsCanBeChanged) {
  using Entry = XCScheme::BuildAction::Entry;
  EXPECT_EQ(Entry::buildForDefault(),
            (std::vector<BuildFor>{BuildFor::running, BuildFor::testing, BuildFor::archiving, BuildFor::analyzing}));
  EXPECT_EQ(Entry::buildForIndexing(), (std::vector<BuildFor>{BuildFor::testing, BuildFor::analyzing, BuildFor::archiving}));
  EXPECT_EQ(Entry::buildForTestOnly(), (std::vector<BuildFor>{BuildFor::testing, BuildFor::analyzing}));

  auto saved = Entry::buildForTestOnly();
  // Each function returns a shared, writable list, so an assignment changes what every later call
  // returns. The saved value is put back so that the change cannot reach other tests in the same
  // process.
  Entry::buildForTestOnly() = {BuildFor::testing};
  EXPECT_EQ(Entry::buildForTestOnly(), std::vector<BuildFor>{BuildFor::testing});
  Entry::buildForTestOnly() = saved;
}

// --- Analyze and archive actions ------------------------------------------------------------------

TEST(XCSchemeArchiveActionTest, DefaultsSpellingsAndEquality) {
  // The analyze action defaults to the Debug configuration. The archive action defaults to Release
  // and writes revealArchiveInOrganizer as YES when the attribute is absent.
  EXPECT_EQ(XCScheme::AnalyzeAction::fromElement(element("<AnalyzeAction/>")).buildConfiguration, "Debug");
  expectWrittenAs<XCScheme::ArchiveAction>("<ArchiveAction/>", R"(<ArchiveAction
   buildConfiguration = "Release"
   revealArchiveInOrganizer = "YES">
</ArchiveAction>)");
  // "Yes" is not the exact YES spelling, so it reads as false and is written as NO. An empty
  // customArchiveName still counts as set, so it is written, between the configuration and the
  // reveal switch.
  expectWrittenAs<XCScheme::ArchiveAction>(R"(<ArchiveAction revealArchiveInOrganizer="Yes" customArchiveName=""/>)",
                                           R"(<ArchiveAction
   buildConfiguration = "Release"
   customArchiveName = ""
   revealArchiveInOrganizer = "NO">
</ArchiveAction>)");

  XCScheme::ArchiveAction archive, named;
  named.customArchiveName = "App";
  // customArchiveName takes part in equality.
  EXPECT_FALSE(archive == named);
}

// --- Launch action --------------------------------------------------------------------------------

TEST(XCSchemeLaunchActionTest, EmptyElementReadsDefaultsAndWritesTheAlwaysAttributes) {
  auto action = XCScheme::LaunchAction::fromElement(element("<LaunchAction/>"));
  // An empty element reads as the default value. The nine attributes below are written even then,
  // with the automatic launch style written as "0".
  EXPECT_EQ(action, XCScheme::LaunchAction{});
  EXPECT_EQ(action.selectedDebuggerIdentifier, XCScheme::defaultDebugger);
  EXPECT_EQ(action.launchStyle, XCScheme::LaunchAction::Style::auto_);
  EXPECT_EQ(action.debugServiceExtension, "internal");
  EXPECT_EQ(printed(action.xmlElement()), R"(<LaunchAction
   buildConfiguration = "Debug"
   selectedDebuggerIdentifier = "Xcode.DebuggerFoundation.Debugger.LLDB"
   selectedLauncherIdentifier = "Xcode.DebuggerFoundation.Launcher.LLDB"
   launchStyle = "0"
   useCustomWorkingDirectory = "NO"
   ignoresPersistentStateOnLaunch = "NO"
   debugDocumentVersioning = "YES"
   debugServiceExtension = "internal"
   allowLocationSimulation = "YES">
</LaunchAction>)");
}

TEST(XCSchemeLaunchActionTest, EachAttributeHasItsSpellingAndWritingRule) {
  struct Case {
    const char* attribute;
    // The nine always-written attributes are filtered out, so an entry here lists only what the
    // attribute adds. An empty list means the value read is written as if unset or default.
    std::vector<std::string> written;  // the attributes beyond the nine always written
  };
  const Case cases[] = {
      {R"(launchStyle="7")", {}},
      {R"(launchStyle="2")", {}},  // written in place of "0"; see below
      {R"(enableGPUFrameCaptureMode="3")", {R"(enableGPUFrameCaptureMode="3")"}},
      {R"(enableGPUFrameCaptureMode="0")", {}},
      {R"(enableGPUFrameCaptureMode="9")", {}},
      {R"(enableGPUValidationMode="1")", {R"(enableGPUValidationMode="1")"}},
      {R"(askForAppToLaunch="Yes")", {R"(askForAppToLaunch="YES")"}},
      {R"(askForAppToLaunch="yes")", {R"(askForAppToLaunch="NO")"}},
      {R"(enableAddressSanitizer="Yes")", {}},
      {R"(enableThreadSanitizer="NO")", {}},
      {R"(stopOnEveryUBSanitizerIssue="YES")", {R"(stopOnEveryUBSanitizerIssue="YES")"}},
      {R"(language="")", {R"(language="")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(extraAttributes<XCScheme::LaunchAction>(std::string("<LaunchAction ") + c.attribute + "/>",
                                                      {"buildConfiguration", "selectedDebuggerIdentifier",
                                                       "selectedLauncherIdentifier", "launchStyle",
                                                       "useCustomWorkingDirectory", "ignoresPersistentStateOnLaunch",
                                                       "debugDocumentVersioning", "debugServiceExtension",
                                                       "allowLocationSimulation"}),
              c.written);
  }
  // launchStyle is always written, so its value is checked directly: "2" is kept, while the
  // unknown "7" comes back as "0".
  auto styled = writtenAttributes<XCScheme::LaunchAction>(R"(<LaunchAction launchStyle="2"/>)");
  EXPECT_NE(std::find(styled.begin(), styled.end(), R"(launchStyle="2")"), styled.end());
  auto unknown = writtenAttributes<XCScheme::LaunchAction>(R"(<LaunchAction launchStyle="7"/>)");
  EXPECT_NE(std::find(unknown.begin(), unknown.end(), R"(launchStyle="0")"), unknown.end());
  auto kept = writtenAttributes<XCScheme::LaunchAction>(R"(<LaunchAction useCustomWorkingDirectory="NO"/>)");
  EXPECT_NE(std::find(kept.begin(), kept.end(), R"(useCustomWorkingDirectory="NO")"), kept.end());
}

TEST(XCSchemeLaunchActionTest, RunnableChildrenByName) {
  auto both = XCScheme::LaunchAction::fromElement(element(R"(<LaunchAction>
   <RemoteRunnable runnableDebuggingMode="2" BundleIdentifier="com.apple.springboard"/>
   <BuildableProductRunnable runnableDebuggingMode="0"/>
</LaunchAction>)"));
  ASSERT_TRUE(both.runnable);
  // With both runnable kinds present, the BuildableProductRunnable is the one kept.
  EXPECT_TRUE(std::dynamic_pointer_cast<XCScheme::BuildableProductRunnable>(both.runnable));

  // A RemoteRunnable with no attributes is still read as a RemoteRunnable.
  auto remote = XCScheme::LaunchAction::fromElement(element(R"(<LaunchAction><RemoteRunnable/></LaunchAction>)"));
  EXPECT_TRUE(std::dynamic_pointer_cast<XCScheme::RemoteRunnable>(remote.runnable));

  auto plain = XCScheme::LaunchAction::fromElement(element(R"(<LaunchAction><Runnable/></LaunchAction>)"));
  // A plain Runnable element matches no known kind, so nothing is read and no child is written.
  EXPECT_FALSE(plain.runnable);
  EXPECT_TRUE(plain.xmlElement().children().empty());
}

TEST(XCSchemeLaunchActionTest, ContainersAndMacroExpansion) {
  auto action = XCScheme::LaunchAction::fromElement(element(R"(<LaunchAction>
   <MacroExpansion/>
   <CommandLineArguments/>
   <AdditionalOptions/>
</LaunchAction>)"));
  // An empty MacroExpansion reads as absent, and an empty CommandLineArguments equals the default.
  // Only the command-line container is written back, so an empty AdditionalOptions is dropped.
  EXPECT_EQ(action.macroExpansion, std::nullopt);
  EXPECT_EQ(action.commandlineArguments, XCScheme::CommandLineArguments{});
  EXPECT_TRUE(action.additionalOptions.empty());
  EXPECT_EQ(childNames(action.xmlElement()), std::vector<std::string>{"CommandLineArguments"});

  expectMissing(
      [] {
        // A non-empty MacroExpansion is read fully, and its reference's error ends the whole read.
        // The reference has no blueprint attributes, and the property reported is BlueprintName.
        XCScheme::LaunchAction::fromElement(element(R"(<LaunchAction><MacroExpansion>
           <BuildableReference BuildableIdentifier="primary" BuildableName="A" ReferencedContainer="c"/>
        </MacroExpansion></LaunchAction>)"));
      },
      "BlueprintName");
}

TEST(XCSchemeLaunchActionTest, EveryFieldTakesPartInEquality) {
  XCScheme::LaunchAction action, command;
  command.customLaunchCommand = "/usr/bin/env";
  EXPECT_FALSE(action == command);

  auto reference = XCScheme::BuildableReference::fromElement(element(buildableReference()));
  auto withRunnable = action;
  // Two separately allocated runnables with equal contents compare equal, so equality compares
  // what the pointers hold, not their addresses.
  withRunnable.runnable = std::make_shared<XCScheme::BuildableProductRunnable>(reference, "0");
  auto sameRunnable = action;
  sameRunnable.runnable = std::make_shared<XCScheme::BuildableProductRunnable>(reference, "0");
  EXPECT_EQ(withRunnable, sameRunnable);
  EXPECT_FALSE(withRunnable == action);
}

// --- Profile action -------------------------------------------------------------------------------

TEST(XCSchemeProfileActionTest, EmptyElementReadsDefaultsAndWritesTheAlwaysAttributes) {
  auto action = XCScheme::ProfileAction::fromElement(element("<ProfileAction/>"));
  // Only five attributes are written for an empty profile action, including savedToolIdentifier as
  // an empty text. enableTestabilityWhenProfilingTests defaults to true.
  EXPECT_EQ(action, XCScheme::ProfileAction{});
  EXPECT_TRUE(action.enableTestabilityWhenProfilingTests);
  EXPECT_EQ(printed(action.xmlElement()), R"(<ProfileAction
   buildConfiguration = "Release"
   shouldUseLaunchSchemeArgsEnv = "YES"
   savedToolIdentifier = ""
   useCustomWorkingDirectory = "NO"
   debugDocumentVersioning = "YES">
</ProfileAction>)");
}

TEST(XCSchemeProfileActionTest, EachAttributeHasItsSpellingAndWritingRule) {
  struct Case {
    const char* attribute;
    std::vector<std::string> written;  // beyond the five always written
  };
  // "No" for enableTestabilityWhenProfilingTests comes back with that exact spelling, while "NO"
  // is not written at all. ignoresPersistentStateOnLaunch is written only as YES.
  // askForAppToLaunch "Yes" is written as YES, and the substyle number is written as read.
  const Case cases[] = {
      {R"(enableTestabilityWhenProfilingTests="No")", {R"(enableTestabilityWhenProfilingTests="No")"}},
      {R"(enableTestabilityWhenProfilingTests="NO")", {}},
      {R"(ignoresPersistentStateOnLaunch="NO")", {}},
      {R"(ignoresPersistentStateOnLaunch="YES")", {R"(ignoresPersistentStateOnLaunch="YES")"}},
      {R"(askForAppToLaunch="Yes")", {R"(askForAppToLaunch="YES")"}},
      {R"(launchAutomaticallySubstyle="8")", {R"(launchAutomaticallySubstyle="8")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(extraAttributes<XCScheme::ProfileAction>(std::string("<ProfileAction ") + c.attribute + "/>",
                                                       {"buildConfiguration", "shouldUseLaunchSchemeArgsEnv",
                                                        "savedToolIdentifier", "useCustomWorkingDirectory",
                                                        "debugDocumentVersioning"}),
              c.written);
  }
}

TEST(XCSchemeProfileActionTest, RunnablesAndTheirOrder) {
  auto action = XCScheme::ProfileAction::fromElement(element(R"(<ProfileAction>
   <MacroExpansion>)" + buildableReference() + R"(</MacroExpansion>
   <EnvironmentVariables/>
   <PathRunnable FilePath="/usr/bin/tool" runnableDebuggingMode="0"/>
   <CommandLineArguments/>
   <RemoteRunnable BundleIdentifier="com.example"/>
   <PreActions><ExecutionAction/></PreActions>
</ProfileAction>)"));
  // A RemoteRunnable is not a buildable product runnable, so the accessor gives nothing. The path
  // runnable is kept in its own field.
  EXPECT_FALSE(action.buildableProductRunnable());
  EXPECT_EQ(action.pathRunnable, (XCScheme::PathRunnable{"0", "/usr/bin/tool"}));
  // Children are read in any order but written in a fixed one. The empty EnvironmentVariables and
  // CommandLineArguments containers are kept, unlike empty containers the launch action drops.
  EXPECT_EQ(childNames(action.xmlElement()),
            (std::vector<std::string>{"PreActions", "RemoteRunnable", "PathRunnable", "CommandLineArguments",
                                      "EnvironmentVariables", "MacroExpansion"}));

  auto product = XCScheme::ProfileAction::fromElement(
      element(R"(<ProfileAction><BuildableProductRunnable/></ProfileAction>)"));
  // Even an attribute-less BuildableProductRunnable is returned by the accessor.
  EXPECT_TRUE(product.buildableProductRunnable());

  XCScheme::ProfileAction tool;
  tool.savedToolIdentifier = "com.apple.xray.instrument-type.activity.all";
  // savedToolIdentifier takes part in equality.
  EXPECT_FALSE(tool == XCScheme::ProfileAction{});
}

// --- Test action ----------------------------------------------------------------------------------

TEST(XCSchemeTestActionTest, EmptyElementReadsDefaultsAndWritesTheAlwaysParts) {
  auto action = XCScheme::TestAction::fromElement(element("<TestAction/>"));
  EXPECT_EQ(action, XCScheme::TestAction{});
  // Without a TestPlans element, testPlans is unset rather than an empty list. The written form
  // still has shouldUseLaunchSchemeArgsEnv as YES and an empty Testables container.
  EXPECT_EQ(action.testPlans, std::nullopt);
  EXPECT_EQ(printed(action.xmlElement()), R"(<TestAction
   buildConfiguration = "Debug"
   selectedDebuggerIdentifier = "Xcode.DebuggerFoundation.Debugger.LLDB"
   selectedLauncherIdentifier = "Xcode.DebuggerFoundation.Launcher.LLDB"
   shouldUseLaunchSchemeArgsEnv = "YES">
   <Testables>
   </Testables>
</TestAction>)");
}

TEST(XCSchemeTestActionTest, EachAttributeHasItsSpellingAndWritingRule) {
  struct Case {
    const char* attribute;
    std::vector<std::string> written;  // beyond the three texts always written
  };
  // shouldUseLaunchSchemeArgsEnv is not in the filter list, so it appears in every entry. Only
  // "YES" reads as true, so "Yes" is written as NO. The three "NO" switches vanish, but
  // onlyGenerateCoverageForSpecifiedTargets="NO" is written as a set value. For attachment
  // lifetimes, a user value of "keepNever" and a system value of "keepForever" give no attribute,
  // while the other values shown are written.
  const Case cases[] = {
      {R"(shouldUseLaunchSchemeArgsEnv="NO")", {R"(shouldUseLaunchSchemeArgsEnv="NO")"}},
      {R"(shouldUseLaunchSchemeArgsEnv="Yes")", {R"(shouldUseLaunchSchemeArgsEnv="NO")"}},
      {R"(codeCoverageEnabled="NO" enableUBSanitizer="NO" disableMainThreadChecker="NO")",
       {R"(shouldUseLaunchSchemeArgsEnv="YES")"}},
      {R"(onlyGenerateCoverageForSpecifiedTargets="NO")",
       {R"(shouldUseLaunchSchemeArgsEnv="YES")", R"(onlyGenerateCoverageForSpecifiedTargets="NO")"}},
      {R"(userAttachmentLifetime="keepNever" systemAttachmentLifetime="keepNever")",
       {R"(shouldUseLaunchSchemeArgsEnv="YES")", R"(systemAttachmentLifetime="keepNever")"}},
      {R"(userAttachmentLifetime="keepAlways" systemAttachmentLifetime="keepForever")",
       {R"(shouldUseLaunchSchemeArgsEnv="YES")", R"(userAttachmentLifetime="keepAlways")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(extraAttributes<XCScheme::TestAction>(
                  std::string("<TestAction ") + c.attribute + "/>",
                  {"buildConfiguration", "selectedDebuggerIdentifier", "selectedLauncherIdentifier"}),
              c.written);
  }
}

TEST(XCSchemeTestActionTest, ContainersSurviveOrDisappearByTheirRules) {
  auto action = XCScheme::TestAction::fromElement(element(R"(<TestAction>
   <CodeCoverageTargets/>
   <AdditionalOptions/>
   <EnvironmentVariables/>
   <CommandLineArguments/>
   <TestPlans><Other/></TestPlans>
</TestAction>)"));
  // A TestPlans element holding no TestPlanReference reads as unset. Empty CodeCoverageTargets and
  // AdditionalOptions are dropped, and the remaining children come out in a fixed order.
  EXPECT_EQ(action.testPlans, std::nullopt);
  EXPECT_EQ(childNames(action.xmlElement()),
            (std::vector<std::string>{"Testables", "CommandLineArguments", "EnvironmentVariables"}));

  // An empty list is not the same as unset: it writes an empty TestPlans container, placed first.
  action.testPlans = std::vector<XCScheme::TestPlanReference>{};
  EXPECT_EQ(childNames(action.xmlElement()),
            (std::vector<std::string>{"TestPlans", "Testables", "CommandLineArguments", "EnvironmentVariables"}));

  auto plans = XCScheme::TestAction::fromElement(element(R"(<TestAction><TestPlans>
   <TestPlanReference reference="container:A.xctestplan" default="NO"/>
   <TestPlanReference reference="container:B.xctestplan"/>
   <TestPlanReference reference="container:C.xctestplan" default="YES"/>
</TestPlans></TestAction>)"));
  ASSERT_TRUE(plans.testPlans);
  // A missing default and default="NO" both read as false.
  EXPECT_EQ(*plans.testPlans, (std::vector<XCScheme::TestPlanReference>{
                                  {"container:A.xctestplan", false},
                                  {"container:B.xctestplan", false},
                                  {"container:C.xctestplan", true}}));
  auto written = plans.xmlElement();
  const auto& planElements = written.child("TestPlans").children();
  ASSERT_EQ(planElements.size(), 3u);
  // default is written only when true, so the explicit "NO" on the first plan is not written back.
  EXPECT_FALSE(planElements[0].attribute("default"));
  EXPECT_FALSE(planElements[1].attribute("default"));
  EXPECT_EQ(planElements[2].attribute("default"), "YES");
}

TEST(XCSchemeTestActionTest, NestedFailuresEndTheReading) {
  expectMissing(
      [] {
        // A reference nested in a testable ends the whole read. Its missing BuildableName is the
        // property reported.
        XCScheme::TestAction::fromElement(element(R"(<TestAction><Testables><TestableReference>
           <BuildableReference BuildableIdentifier="primary" BlueprintName="T" ReferencedContainer="c"/>
        </TestableReference></Testables></TestAction>)"));
      },
      "BuildableName");
  expectMissing(
      [] {
        // A non-empty CodeCoverageTargets is read, unlike an empty one. Its attribute-less
        // reference fails on BuildableIdentifier.
        XCScheme::TestAction::fromElement(
            element(R"(<TestAction><CodeCoverageTargets><BuildableReference/></CodeCoverageTargets></TestAction>)"));
      },
      "BuildableIdentifier");
}

TEST(XCSchemeTestActionTest, EqualityLeavesOutScriptsAndTheCoverageSwitch) {
  XCScheme::TestAction action, scripted, coverage, sanitized;
  scripted.preActions = {XCScheme::ExecutionAction{.title = "Before"}};
  scripted.postActions = {XCScheme::ExecutionAction{.title = "After"}};
  coverage.onlyGenerateCoverageForSpecifiedTargets = true;
  sanitized.enableThreadSanitizer = true;
  // The test action's equality leaves out its pre- and post-actions and the specified-targets
  // coverage switch. The thread sanitizer switch still counts, and BuildAction does compare its
  // scripts.
  EXPECT_EQ(action, scripted);
  EXPECT_EQ(action, coverage);
  EXPECT_FALSE(action == sanitized);

  // The other script-running actions do compare their scripts.
  XCScheme::BuildAction build, scriptedBuild;
  scriptedBuild.preActions = scripted.preActions;
  EXPECT_FALSE(build == scriptedBuild);
}

}  // namespace
