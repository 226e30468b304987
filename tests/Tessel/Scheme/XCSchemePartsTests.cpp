/*
 * Checks how the XCScheme parts are read from scheme XML and written back: buildable references,
 * runnables, execution actions, argument and variable lists, options, location and StoreKit
 * references, and testable references. Most tests parse a literal with element, inspect the
 * fields, then compare printed(xmlElement()) against an expected literal. That pins down which
 * attributes are read, which defaults apply, and the exact attribute order and indentation
 * written. Failure cases hand expectMissing the attribute name the reader should report. Equality
 * tests show which fields each operator== compares and which it leaves out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "tests/Tessel/Scheme/SchemeTestSupport.hpp"

namespace {

using namespace scheme_testing;
using tessel::XCScheme;

// --- Buildable references -------------------------------------------------------------------------

TEST(XCSchemeBuildableReferenceTest, ReadsAndWritesWithAndWithoutBlueprint) {
  // The literal below then covers a reference that has no BlueprintIdentifier attribute at all.
  expectRoundTrip<XCScheme::BuildableReference>(buildableReference());

  const std::string withoutBlueprint = R"(<BuildableReference
   BuildableIdentifier = "primary"
   BuildableName = ""
   BlueprintName = "App"
   ReferencedContainer = "container:App.xcodeproj">
</BuildableReference>)";
  auto reference = XCScheme::BuildableReference::fromElement(element(withoutBlueprint));
  // With no BlueprintIdentifier attribute the accessor reports no value, not an empty string.
  EXPECT_EQ(reference.blueprintIdentifier(), std::nullopt);
  EXPECT_EQ(reference.buildableName, "");  // an empty value counts as present
  // Writing must give back the same literal, so an absent blueprint is not written as an empty
  // attribute.
  expectRoundTrip<XCScheme::BuildableReference>(withoutBlueprint);
}

TEST(XCSchemeBuildableReferenceTest, NamesTheFirstMissingAttribute) {
  struct Case {
    const char* xml;
    const char* property;
  };
  // Each case adds attributes until one is left out, and the reader names the first one it lacks
  // in the fixed order BuildableIdentifier, BuildableName, BlueprintName, ReferencedContainer. The
  // second case lacks three, yet only BuildableName is reported. BlueprintIdentifier is never
  // required.
  const Case cases[] = {
      {"<BuildableReference/>", "BuildableIdentifier"},
      {R"(<BuildableReference BuildableIdentifier="primary"/>)", "BuildableName"},
      {R"(<BuildableReference BuildableIdentifier="primary" BuildableName="A" ReferencedContainer="c"/>)",
       "BlueprintName"},
      {R"(<BuildableReference BuildableIdentifier="primary" BuildableName="A" BlueprintName="A"/>)",
       "ReferencedContainer"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags any failure with the XML of the case that caused it.
    SCOPED_TRACE(c.xml);
    expectMissing([&] { XCScheme::BuildableReference::fromElement(element(c.xml)); }, c.property);
  }
}

TEST(XCSchemeBuildableReferenceTest, ObjectBlueprintWritesTheObjectsCurrentIdentifier) {
  auto target = tessel::PBXObject::create<tessel::PBXNativeTarget>();
  // The blueprint is held as the target object, not as text, so its identifier is read from the
  // object each time it is asked for.
  XCScheme::BuildableReference reference("container:App.xcodeproj", target, "App.app", "App", "primary");
  // The identifier is set only after construction and still shows up below, in both the accessor
  // and the written XML.
  target->reference()->fix("0123456789ABCDEF01234567");
  EXPECT_EQ(reference.blueprintIdentifier(), "0123456789ABCDEF01234567");
  EXPECT_EQ(printed(reference.xmlElement()), buildableReference("", "0123456789ABCDEF01234567"));

  // A text blueprint with the same identifier is a different blueprint.
  XCScheme::BuildableReference text("container:App.xcodeproj", std::optional<std::string>("0123456789ABCDEF01234567"),
                                    "App.app", "App", "primary");
  // Equal identifier text does not make a text blueprint equal to an object blueprint, because the
  // kind of blueprint takes part in ==.
  EXPECT_FALSE(reference == text);
  // Once both sides hold the same target object they compare equal.
  text.setBlueprint(*target);
  EXPECT_EQ(reference, text);

  // A null object pointer is accepted and reads as having no blueprint identifier.
  XCScheme::BuildableReference none("container:App.xcodeproj", std::shared_ptr<tessel::PBXObject>(), "App.app", "App",
                                    "primary");
  EXPECT_EQ(none.blueprintIdentifier(), std::nullopt);
}

TEST(XCSchemeBuildableReferenceTest, EqualityAndHashingLeaveOutTheBuildableIdentifier) {
  auto read = [](const std::string& xml) { return XCScheme::BuildableReference::fromElement(element(xml)); };
  auto base = read(buildableReference());
  EXPECT_EQ(base, read(buildableReference()));
  EXPECT_EQ(std::hash<XCScheme::BuildableReference>{}(base), std::hash<XCScheme::BuildableReference>{}(read(buildableReference())));
  // Changing only the blueprint identifier breaks equality, so the blueprint is compared.
  EXPECT_FALSE(base == read(buildableReference("", "FFFFFFFFFFFFFFFFFFFFFFFF")));

  auto other = base;
  // BuildableIdentifier is left out of both == and hashValue, so a primary and a secondary
  // reference to the same product compare and hash alike.
  other.buildableIdentifier = "secondary";
  EXPECT_EQ(base, other);
  EXPECT_EQ(base.hashValue(), other.hashValue());
  // Each compared string field is reached through a pointer to member. Appending "x" to any one of
  // the three must break equality.
  for (auto field : {&XCScheme::BuildableReference::referencedContainer, &XCScheme::BuildableReference::buildableName,
                     &XCScheme::BuildableReference::blueprintName}) {
    auto changed = base;
    changed.*field += "x";
    EXPECT_FALSE(base == changed);
  }
}

// --- Runnables ------------------------------------------------------------------------------------

TEST(XCSchemeRunnableTest, ReadsDefaultsAndDropsABrokenReference) {
  // The nested reference lacks BlueprintName, so reading it fails. The runnable drops it instead
  // of failing, and runnableDebuggingMode falls back to "0".
  XCScheme::BuildableProductRunnable runnable(element(R"(<BuildableProductRunnable>
   <BuildableReference BuildableIdentifier="primary" BuildableName="A" ReferencedContainer="c"/>
</BuildableProductRunnable>)"));
  EXPECT_EQ(runnable.runnableDebuggingMode, "0");
  EXPECT_EQ(runnable.buildableReference, std::nullopt);
  // With no reference, only the debugging mode is written and no child element follows.
  EXPECT_EQ(printed(runnable.xmlElement()), R"(<BuildableProductRunnable
   runnableDebuggingMode = "0">
</BuildableProductRunnable>)");

  // An empty RemoteRunnable still writes BundleIdentifier as an empty value after the mode, while
  // RemotePath is left out when absent.
  XCScheme::RemoteRunnable remote(element("<RemoteRunnable/>"));
  EXPECT_EQ(remote.bundleIdentifier, "");
  EXPECT_EQ(printed(remote.xmlElement()), R"(<RemoteRunnable
   runnableDebuggingMode = "0"
   BundleIdentifier = "">
</RemoteRunnable>)");

  const std::string full = R"(<RemoteRunnable
   runnableDebuggingMode = "2"
   BundleIdentifier = "com.apple.springboard"
   RemotePath = "/Today">
)" + buildableReference("   ") + R"(
</RemoteRunnable>)";
  // With every attribute and a reference present, the remote form must come back unchanged.
  EXPECT_EQ(printed(XCScheme::RemoteRunnable(element(full)).xmlElement()), full);

  // Reading the remote XML as a plain Runnable keeps only the mode and the reference.
  // BundleIdentifier and RemotePath are lost, and the element is renamed Runnable.
  EXPECT_EQ(printed(XCScheme::Runnable(element(full)).xmlElement()), R"(<Runnable
   runnableDebuggingMode = "2">
)" + buildableReference("   ") + R"(
</Runnable>)");
}

// Each comparison is made in both orders because equality is asked of both sides. A plain and a
// product runnable can be equal, but a remote one only equals another remote one with the same
// bundle identifier and path.
TEST(XCSchemeRunnableTest, EqualityAsksBothSidesSoOnlyTheRemoteKindMustMatch) {
  auto reference = XCScheme::BuildableReference::fromElement(element(buildableReference()));
  XCScheme::BuildableProductRunnable product(reference, "0");
  XCScheme::BuildableProductRunnable sameProduct(reference, "0");
  XCScheme::RemoteRunnable remote(reference, "com.example", "0");
  XCScheme::RemoteRunnable sameRemote(reference, "com.example", "0");
  XCScheme::RemoteRunnable otherPath(reference, "com.example", "0", "/Today");

  EXPECT_EQ(product, sameProduct);
  EXPECT_EQ(remote, sameRemote);
  EXPECT_FALSE(remote == otherPath);
  EXPECT_FALSE(product == remote);
  EXPECT_FALSE(remote == product);
  XCScheme::Runnable plain(reference, "0");
  EXPECT_EQ(plain, product);
  EXPECT_EQ(product, plain);
  EXPECT_FALSE(plain == remote);
  // The debugging mode is compared: "0" against "1" differs even with the same reference.
  EXPECT_FALSE(plain == XCScheme::BuildableProductRunnable(reference, "1"));

  // Two variables are declared here, one null. The pointer type compares what it points to: two
  // nulls are equal, null differs from non-null, and separate allocations of equal runnables are
  // equal.
  tessel::XCSchemeRunnablePointer none, productPointer = std::make_shared<XCScheme::BuildableProductRunnable>(product);
  EXPECT_EQ(none, tessel::XCSchemeRunnablePointer());
  EXPECT_FALSE(none == productPointer);
  EXPECT_EQ(productPointer, tessel::XCSchemeRunnablePointer(std::make_shared<XCScheme::BuildableProductRunnable>(product)));
}

TEST(XCSchemePathRunnableTest, ReadsDefaultsAndWritesBothAttributes) {
  // A bare element reads as mode "0" and an empty FilePath. The aggregate lists the mode first
  // even though FilePath is written first below.
  auto path = XCScheme::PathRunnable::fromElement(element("<PathRunnable/>"));
  EXPECT_EQ(path, (XCScheme::PathRunnable{"0", ""}));
  expectRoundTrip<XCScheme::PathRunnable>(R"(<PathRunnable
   FilePath = "/Applications/Tool.app"
   runnableDebuggingMode = "1">
</PathRunnable>)");
}

// --- Execution actions ----------------------------------------------------------------------------

TEST(XCSchemeExecutionActionTest, MissingContentReadsAsAnEmptyScript) {
  // Neither ActionType nor ActionContent is present, yet reading succeeds with the title "Run
  // Script" and an empty script.
  auto action = XCScheme::ExecutionAction::fromElement(element("<ExecutionAction/>"));
  EXPECT_EQ(action.title, "Run Script");
  EXPECT_EQ(action.scriptText, "");
  EXPECT_EQ(action.shellToInvoke, std::nullopt);
  EXPECT_EQ(action.environmentBuildable, std::nullopt);
  // Writing fills in the shell-script action type and always writes title and scriptText. The
  // unset shell and environment are left out.
  EXPECT_EQ(printed(action.xmlElement()), R"(<ExecutionAction
   ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction">
   <ActionContent
      title = "Run Script"
      scriptText = "">
   </ActionContent>
</ExecutionAction>)");
}

TEST(XCSchemeExecutionActionTest, ReadsEveryFieldAndDropsABrokenEnvironment) {
  // Entities in scriptText are decoded on read (&amp; to &, &quot; to a quote, &#10; to a newline)
  // and encoded again on write, so the literal must come back byte for byte.
  const std::string full = R"(<ExecutionAction
   ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction">
   <ActionContent
      title = "Lint"
      scriptText = "swiftlint &amp;&amp; echo &quot;ok&quot;&#10;"
      shellToInvoke = "/bin/bash">
      <EnvironmentBuildable>
)" + buildableReference("         ") + R"(
      </EnvironmentBuildable>
   </ActionContent>
</ExecutionAction>)";
  auto action = XCScheme::ExecutionAction::fromElement(element(full));
  EXPECT_EQ(action.scriptText, "swiftlint && echo \"ok\"\n");
  EXPECT_EQ(printed(action.xmlElement()), full);

  // The environment reference lacks its required attributes. It is dropped while the title and
  // script still read.
  auto broken = XCScheme::ExecutionAction::fromElement(element(R"(<ExecutionAction>
   <ActionContent title="T" scriptText="x">
      <EnvironmentBuildable><BuildableReference BuildableIdentifier="primary"/></EnvironmentBuildable>
   </ActionContent>
</ExecutionAction>)"));
  EXPECT_EQ(broken.environmentBuildable, std::nullopt);
  EXPECT_EQ(broken.title, "T");
}

TEST(XCSchemeExecutionActionTest, AnActionOfAnotherKindKeepsItsKind) {
  const std::string email = R"(<ExecutionAction
   ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.SendEmailAction">
   <ActionContent
      title = "Send Email"
      emailRecipient = "dev@example.com">
   </ActionContent>
</ExecutionAction>)";
  // The action type is kept on write, but attributes the reader does not model, such as
  // emailRecipient, are lost.
  expectWrittenAs<XCScheme::ExecutionAction>(email, R"(<ExecutionAction
   ActionType = "Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.SendEmailAction">
   <ActionContent
      title = "Send Email">
   </ActionContent>
</ExecutionAction>)");
  auto read = XCScheme::ExecutionAction::fromElement(element(email));
  auto script = read;
  // actionType takes part in ==, so switching the copy to the script kind makes the two differ.
  script.actionType = XCScheme::ExecutionAction::kShellScriptActionType;
  EXPECT_FALSE(read == script);
}

TEST(XCSchemeExecutionActionTest, EqualityLeavesOutTheShell) {
  // Designated initializers leave every other field at its default.
  XCScheme::ExecutionAction action{.title = "T", .scriptText = "x"};
  auto otherShell = action;
  // shellToInvoke is not compared. The checks below show that title, scriptText and
  // environmentBuildable are.
  otherShell.shellToInvoke = "/bin/zsh";
  EXPECT_EQ(action, otherShell);
  EXPECT_EQ(action, (XCScheme::ExecutionAction{.title = "T", .scriptText = "x"}));
  EXPECT_FALSE(action == (XCScheme::ExecutionAction{.title = "U", .scriptText = "x"}));
  EXPECT_FALSE(action == (XCScheme::ExecutionAction{.title = "T", .scriptText = "y"}));
  auto withEnvironment = action;
  withEnvironment.environmentBuildable = XCScheme::BuildableReference::fromElement(element(buildableReference()));
  EXPECT_FALSE(action == withEnvironment);
}

TEST(XCSchemeSerialActionTest, ScriptContainersComeFirstAndOnlyWhenNotEmpty) {
  // Only "ExecutionAction" children of a container are read, in their order.
  auto archive = XCScheme::ArchiveAction::fromElement(element(R"(<ArchiveAction>
   <PostActions>
      <Note/>
      <ExecutionAction><ActionContent title="one" scriptText="1"/></ExecutionAction>
      <Other title="x"/>
      <ExecutionAction><ActionContent title="two" scriptText="2"/></ExecutionAction>
   </PostActions>
</ArchiveAction>)"));
  // Note and Other are skipped, leaving the two ExecutionAction children in document order.
  ASSERT_EQ(archive.postActions.size(), 2u);
  EXPECT_EQ(archive.postActions[0].title, "one");
  EXPECT_EQ(archive.postActions[1].title, "two");
  EXPECT_TRUE(archive.preActions.empty());

  XCScheme::BuildAction build;
  // Only postActions is set, so no PreActions element appears. The non-empty script container
  // comes before BuildActionEntries, which is written even for a default action.
  build.postActions = {XCScheme::ExecutionAction{.title = "after"}};
  auto written = build.xmlElement();
  ASSERT_EQ(written.children().size(), 2u);
  EXPECT_EQ(written.children()[0].name(), "PostActions");
  EXPECT_EQ(written.children()[1].name(), "BuildActionEntries");
}

// --- Arguments, environment variables, additional options -------------------------------------------

TEST(XCSchemeCommandLineArgumentsTest, ReadsEveryChildAndWritesArguments) {
  // Both CommandLineArgument and Argument children are read. isEnabled is true only for exactly
  // "YES", so "Yes" reads as false.
  auto arguments = XCScheme::CommandLineArguments::fromElement(element(R"(<CommandLineArguments>
   <CommandLineArgument argument="-a" isEnabled="YES"/>
   <Argument argument="-b" isEnabled="Yes"/>
   <CommandLineArgument argument="" isEnabled="NO"/>
</CommandLineArguments>)"));
  EXPECT_EQ(arguments.arguments, (std::vector<XCScheme::CommandLineArguments::CommandLineArgument>{
                                     {"-a", true}, {"-b", false}, {"", false}}));
  // Every entry is written as CommandLineArgument, whatever name it was read under, and an empty
  // argument is kept.
  EXPECT_EQ(printed(arguments.xmlElement()), R"(<CommandLineArguments>
   <CommandLineArgument
      argument = "-a"
      isEnabled = "YES">
   </CommandLineArgument>
   <CommandLineArgument
      argument = "-b"
      isEnabled = "NO">
   </CommandLineArgument>
   <CommandLineArgument
      argument = ""
      isEnabled = "NO">
   </CommandLineArgument>
</CommandLineArguments>)");
  // An empty list still writes the container element with no children.
  EXPECT_EQ(printed(XCScheme::CommandLineArguments{}.xmlElement()), "<CommandLineArguments>\n</CommandLineArguments>");
}

TEST(XCSchemeEnvironmentVariableTest, ReadsAndWritesVariables) {
  const std::string xml = R"(<EnvironmentVariables>
   <EnvironmentVariable
      key = "A"
      value = ""
      isEnabled = "YES">
   </EnvironmentVariable>
   <EnvironmentVariable
      key = "B"
      value = "x y"
      isEnabled = "NO">
   </EnvironmentVariable>
</EnvironmentVariables>)";
  // parseVariables and the list form of xmlElement are static and work on the whole
  // EnvironmentVariables element, not on one variable.
  auto variables = XCScheme::EnvironmentVariable::parseVariables(element(xml));
  EXPECT_EQ(variables, (std::vector<XCScheme::EnvironmentVariable>{{"A", "", true}, {"B", "x y", false}}));
  EXPECT_EQ(printed(XCScheme::EnvironmentVariable::xmlElement(variables)), xml);
  EXPECT_EQ(printed(XCScheme::EnvironmentVariable::xmlElement({})), "<EnvironmentVariables>\n</EnvironmentVariables>");
  // As with arguments, "Yes" is not "YES", so this variable reads as disabled.
  EXPECT_FALSE(XCScheme::EnvironmentVariable::parseVariables(element(
                   R"(<EnvironmentVariables><EnvironmentVariable key="A" value="1" isEnabled="Yes"/></EnvironmentVariables>)"))
                   .front()
                   .enabled);
}

TEST(XCSchemeEntryReadersTest, NameTheFirstMissingAttribute) {
  struct Case {
    const char* xml;
    std::function<void(const tessel::XMLElement&)> read;
    const char* property;
  };
  auto arguments = [](const tessel::XMLElement& e) { XCScheme::CommandLineArguments::fromElement(e); };
  auto variables = [](const tessel::XMLElement& e) { XCScheme::EnvironmentVariable::parseVariables(e); };
  auto option = [](const tessel::XMLElement& e) { XCScheme::AdditionalOption::fromElement(e); };
  auto location = [](const tessel::XMLElement& e) { XCScheme::LocationScenarioReference::fromElement(e); };
  auto storeKit = [](const tessel::XMLElement& e) { XCScheme::StoreKitConfigurationFileReference::fromElement(e); };
  auto test = [](const tessel::XMLElement& e) { XCScheme::TestItem::fromElement(e); };
  auto plan = [](const tessel::XMLElement& e) { XCScheme::TestPlanReference::fromElement(e); };
  // Each reader names the first required attribute it lacks. Variables check key, then value, then
  // isEnabled, and arguments check argument before isEnabled. The third case shows that one bad
  // entry fails the whole list even after a valid one.
  const Case cases[] = {
      {R"(<C><CommandLineArgument argument="-a"/></C>)", arguments, "isEnabled"},
      {R"(<C><CommandLineArgument/></C>)", arguments, "argument"},
      {R"(<C><CommandLineArgument argument="-a" isEnabled="YES"/><CommandLineArgument isEnabled="YES"/></C>)",
       arguments, "argument"},
      {R"(<V><EnvironmentVariable key="A" isEnabled="YES"/></V>)", variables, "value"},
      {R"(<V><EnvironmentVariable value="1"/></V>)", variables, "key"},
      {R"(<V><EnvironmentVariable key="A" value="1"/></V>)", variables, "isEnabled"},
      {R"(<AdditionalOption value="1" isEnabled="YES"/>)", option, "key"},
      {R"(<AdditionalOption key="A"/>)", option, "value"},
      {R"(<LocationScenarioReference referenceType="1"/>)", location, "identifier"},
      {R"(<LocationScenarioReference identifier="London"/>)", location, "referenceType"},
      {R"(<StoreKitConfigurationFileReference/>)", storeKit, "identifier"},
      {R"(<Test/>)", test, "Identifier"},
      {R"(<TestPlanReference default="YES"/>)", plan, "reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // The element is parsed before expectMissing, so only the reader call runs inside the checked
    // lambda.
    auto parsed = element(c.xml);
    expectMissing([&] { c.read(parsed); }, c.property);
  }
}

TEST(XCSchemeAdditionalOptionTest, MissingSwitchReadsAsDisabled) {
  // isEnabled is optional here and reads as false. On write it is always emitted, and it comes
  // before key and value.
  auto option = XCScheme::AdditionalOption::fromElement(element(R"(<AdditionalOption key="K" value="V"/>)"));
  EXPECT_EQ(option, (XCScheme::AdditionalOption{"K", "V", false}));
  EXPECT_EQ(printed(option.xmlElement()), R"(<AdditionalOption
   isEnabled = "NO"
   key = "K"
   value = "V">
</AdditionalOption>)");
}

TEST(XCSchemeLocationReferencesTest, TextsAreKeptAndOtherAttributesDropped) {
  // Identifier text holding an entity must round trip, and referenceType is kept as a string.
  expectRoundTrip<XCScheme::LocationScenarioReference>(R"(<LocationScenarioReference
   identifier = "Rio de Janeiro, Brazil &amp; more"
   referenceType = "1">
</LocationScenarioReference>)");
  // Unknown attributes such as extra are dropped on write.
  expectWrittenAs<XCScheme::StoreKitConfigurationFileReference>(
      R"(<StoreKitConfigurationFileReference identifier="../App.storekit" extra="x"/>)",
      R"(<StoreKitConfigurationFileReference
   identifier = "../App.storekit">
</StoreKitConfigurationFileReference>)");
  // referenceType takes part in ==, so "1" and "0" differ for the same identifier.
  EXPECT_FALSE((XCScheme::LocationScenarioReference{"London", "1"} == XCScheme::LocationScenarioReference{"London", "0"}));
}

// --- Testables ------------------------------------------------------------------------------------

TEST(XCSchemeTestableReferenceTest, MinimalTestableGainsTheSelectionSwitch) {
  // With only a reference, every switch reads as false. The optional selection switch holds false
  // rather than no value, so it is written.
  auto testable = XCScheme::TestableReference::fromElement(
      element("<TestableReference>\n" + buildableReference("   ") + "\n</TestableReference>"));
  EXPECT_FALSE(testable.skipped);
  EXPECT_FALSE(testable.parallelizable);
  EXPECT_FALSE(testable.randomExecutionOrdering);
  EXPECT_EQ(testable.useTestSelectionWhitelist, false);
  // skipped and useTestSelectionWhitelist are written here, while parallelizable and the ordering
  // are left out at their defaults.
  EXPECT_EQ(printed(testable.xmlElement()), R"(<TestableReference
   skipped = "NO"
   useTestSelectionWhitelist = "NO">
)" + buildableReference("   ") + "\n</TestableReference>");
}

TEST(XCSchemeTestableReferenceTest, SwitchesAreWrittenByTheirOwnRules) {
  struct Case {
    const char* attributes;
    const char* written;
  };
  // parallelizable is written only when YES, and testExecutionOrdering only when "random".
  // "alphabetical" is not written. In the last case the case-sensitive match makes "Yes" and
  // "Random" read as the defaults.
  const Case cases[] = {
      {R"(skipped="YES" parallelizable="YES" testExecutionOrdering="random" useTestSelectionWhitelist="YES")",
       "   skipped = \"YES\"\n   parallelizable = \"YES\"\n   testExecutionOrdering = \"random\"\n"
       "   useTestSelectionWhitelist = \"YES\">"},
      {R"(skipped="NO" parallelizable="NO" testExecutionOrdering="alphabetical" useTestSelectionWhitelist="NO")",
       "   skipped = \"NO\"\n   useTestSelectionWhitelist = \"NO\">"},
      {R"(skipped="Yes" testExecutionOrdering="Random")", "   skipped = \"NO\"\n   useTestSelectionWhitelist = \"NO\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    auto testable = XCScheme::TestableReference::fromElement(element(
        std::string("<TestableReference ") + c.attributes + ">" + buildableReference() + "</TestableReference>"));
    EXPECT_EQ(printed(testable.xmlElement()),
              "<TestableReference\n" + std::string(c.written) + "\n" + buildableReference("   ") + "\n</TestableReference>");
  }
}

TEST(XCSchemeTestableReferenceTest, OnlyTheListOfTheCurrentModeIsWritten) {
  const std::string lists = R"xml(
   <LocationScenarioReference identifier="London, England" referenceType="1"/>
   <SkippedTests><Test Identifier="T/skipped()"/></SkippedTests>
   <SelectedTests><Test Identifier="T/a()"/><Test Identifier="T/b()"/></SelectedTests>
</TestableReference>)xml";
  auto read = [&](const std::string& attributes) {
    return XCScheme::TestableReference::fromElement(element("<TestableReference " + attributes + ">" + buildableReference() + lists));
  };
  // Both lists are read whatever the switch says. The switch only decides which one is written.
  auto selecting = read(R"(useTestSelectionWhitelist="YES")");
  ASSERT_EQ(selecting.selectedTests.size(), 2u);
  ASSERT_EQ(selecting.skippedTests.size(), 1u);
  EXPECT_EQ(selecting.selectedTests[1].identifier, "T/b()");
  EXPECT_EQ(selecting.locationScenarioReference, (XCScheme::LocationScenarioReference{"London, England", "1"}));
  auto children = [](const XCScheme::TestableReference& testable) { return childNames(testable.xmlElement()); };
  EXPECT_EQ(children(selecting), (std::vector<std::string>{"BuildableReference", "LocationScenarioReference", "SelectedTests"}));
  // Without the attribute the switch reads as false, so the skipped list is written instead.
  EXPECT_EQ(children(read("")), (std::vector<std::string>{"BuildableReference", "LocationScenarioReference", "SkippedTests"}));

  // An emptied current list is not written at all, and the other list does not take its place.
  selecting.selectedTests.clear();
  EXPECT_EQ(children(selecting), (std::vector<std::string>{"BuildableReference", "LocationScenarioReference"}));

  auto emptySkipped = XCScheme::TestableReference::fromElement(
      element("<TestableReference>" + buildableReference() + "<SkippedTests/></TestableReference>"));
  // An empty SkippedTests element produces no child on write.
  EXPECT_EQ(children(emptySkipped), (std::vector<std::string>{"BuildableReference"}));

  auto withoutSwitch = emptySkipped;
  // No value differs from false in ==. With no value the attribute is not written at all.
  withoutSwitch.useTestSelectionWhitelist = std::nullopt;
  EXPECT_FALSE(withoutSwitch == emptySkipped);
  EXPECT_FALSE(withoutSwitch.xmlElement().attribute("useTestSelectionWhitelist"));
}

TEST(XCSchemeTestableReferenceTest, MissingBuildableReferenceFails) {
  // A testable with no BuildableReference child fails with the first attribute the reference
  // reader needs.
  expectMissing([] { XCScheme::TestableReference::fromElement(element(R"(<TestableReference skipped="NO"/>)")); },
                "BuildableIdentifier");
}

}  // namespace
