/*
 * Tests for reading, writing and comparing schemes. The helpers feed most tests: `fixture` locates
 * checked-in scheme files, `written` saves a scheme into a temporary folder and returns the file's
 * text, and `writtenActions` reparses `rawContents` to list the root's child elements. The tests
 * cover several cases. A fixture must round-trip byte for byte, and a scheme built in code must
 * match a golden file. Missing files, malformed XML and forbidden character references must fail
 * with precise messages. Absent actions come back as defaults, and a failure in a nested required
 * property fails the whole scheme.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Tessel/Extensions/TextEncodings.hpp"
#include "tests/Tessel/Scheme/SchemeTestSupport.hpp"

namespace {

using namespace scheme_testing;
using testing_support::TemporaryFolder;
using tessel::XCScheme;
using BuildFor = XCScheme::BuildAction::Entry::BuildFor;

// `TESSEL_SOURCE_DIR` is a string macro supplied at build time, so fixtures are found by absolute
// path whatever the working directory.
platform::FilePath fixture(const std::string& name) {
  return platform::FilePath(std::string(TESSEL_SOURCE_DIR) + "/tests/fixtures/Schemes/" + name);
}

// Writes the scheme into a fresh file and gives the text.
std::string written(XCScheme& scheme, const TemporaryFolder& folder) {
  // The file is named after `scheme.name`, so writing two schemes of the same name into one folder
  // replaces the first; the round-trip test at 48 reads back exactly that file.
  auto path = folder.path() + (scheme.name + ".xcscheme");
  // The flag is false here; the test at 241 passes true to write over a folder that sits at the
  // path.
  scheme.write(path, false);
  return path.read();
}

// The element names of the written scheme's actions, in order.
std::vector<std::string> writtenActions(const XCScheme& scheme) {
  // Parsing `rawContents` rather than a file shows what would be written without touching disk.
  return childNames(tessel::XMLDocument::parse(scheme.rawContents()).root());
}

// The check runs twice: the fixture is read and written back unchanged, then the written copy is
// read again, compares equal to the first scheme and writes the same bytes.
TEST(XCSchemeTest, EveryElementAndAttributeReadsAndWritesBackUnchanged) {
  TemporaryFolder folder;
  auto path = fixture("EveryAttribute.xcscheme");
  auto scheme = XCScheme::at(path);
  EXPECT_EQ(scheme.name, "EveryAttribute");
  EXPECT_EQ(written(scheme, folder), path.read());

  auto again = XCScheme::at(folder.path() + "EveryAttribute.xcscheme");
  EXPECT_EQ(again, scheme);
  EXPECT_EQ(written(again, folder), path.read());

  // A few values that show the reading went deep rather than the text merely passing through.
  ASSERT_TRUE(scheme.launchAction && scheme.testAction && scheme.profileAction);
  EXPECT_EQ(scheme.launchAction->enableGPUFrameCaptureMode, XCScheme::LaunchAction::GPUFrameCaptureMode::disabled);
  // An empty attribute value is kept as an empty string rather than dropped.
  EXPECT_EQ(scheme.launchAction->environmentVariables->at(1).value, "");
  EXPECT_EQ(scheme.testAction->testables.at(0).selectedTests.at(0).identifier, "AppTests/testLaunch()");
  EXPECT_EQ(scheme.testAction->userAttachmentLifetime, XCScheme::TestAction::AttachmentLifetime::keepAlways);
  EXPECT_FALSE(scheme.profileAction->enableTestabilityWhenProfilingTests);
  // The expected script holds quotes and a newline, so this checks that escaped attribute text is
  // decoded on read.
  EXPECT_EQ(scheme.buildAction->preActions.at(0).scriptText, "echo \"pre\" > \"${SRCROOT}/stamp\"\nexit 0");
}

// A scheme made in code: a build action with entries, a launch action with arguments and
// environment variables, a test action with testables and test plans. The app's blueprint is a
// project object whose identifier is fixed only after the scheme is made.
TEST(XCSchemeTest, SchemeBuiltInCodeWritesTheGoldenFile) {
  auto target = tessel::PBXObject::create<tessel::PBXNativeTarget>();
  XCScheme::BuildableReference app("container:Lanternfish.xcodeproj", target, "Lanternfish.app", "Lanternfish",
                                   "primary");
  // The test bundle is referenced by a literal identifier string instead of a project object.
  XCScheme::BuildableReference tests("container:Lanternfish.xcodeproj",
                                     std::optional<std::string>("C0FFEE00C0FFEE00C0FFEE01"), "LanternfishTests.xctest",
                                     "LanternfishTests", "primary");

  XCScheme::BuildAction build;
  // The app is built for every default action, while the test bundle is built only for testing;
  // each `add` result is assigned back to `build`.
  build = build.add({app, XCScheme::BuildAction::Entry::buildForDefault()});
  build = build.add({tests, XCScheme::BuildAction::Entry::buildForTestOnly()});

  XCScheme::TestAction test;
  // Designated initializers leave unnamed fields at their defaults; the second testable is
  // skipped, has the selection whitelist off and skips one test.
  test.testables = {XCScheme::TestableReference{.parallelizable = true, .buildableReference = tests},
                    XCScheme::TestableReference{.skipped = true,
                                                .useTestSelectionWhitelist = false,
                                                .buildableReference = tests,
                                                .skippedTests = {{"LanternfishTests/testSlow()"}}}};
  test.testPlans = std::vector<XCScheme::TestPlanReference>{{"container:Lanternfish.xctestplan", true},
                                                            {"container:Nightly.xctestplan", false}};
  test.macroExpansion = app;
  test.codeCoverageEnabled = true;

  XCScheme::LaunchAction launch;
  launch.runnable = std::make_shared<XCScheme::BuildableProductRunnable>(app, "0");
  launch.commandlineArguments = XCScheme::CommandLineArguments{{{"-AppleLanguages (de)", true}, {"-v", false}}};
  launch.environmentVariables = std::vector<XCScheme::EnvironmentVariable>{
      {"OS_ACTIVITY_MODE", "disable", true}, {"GREETING", "\"hello\" & <bye>", false}};

  // The profile action is `std::nullopt`, while analyze and archive are default-constructed, so
  // only the profile action is left out of the golden file.
  XCScheme scheme("Lanternfish", "1530", "1.7", build, test, launch, std::nullopt, XCScheme::AnalyzeAction{},
                  XCScheme::ArchiveAction{});
  target->reference()->fix("C0FFEE00C0FFEE00C0FFEE00");

  TemporaryFolder folder;
  EXPECT_EQ(written(scheme, folder), fixture("BuiltInCode.xcscheme").read());
}

// Three cases are checked. A missing path throws `XCSchemeError` `notFound`, and its message
// includes the path. The name comes from the file name less its extension, so "App.beta" keeps its
// inner dot. The name is never written into the contents, and unbalanced XML throws
// `XMLParseError`.
TEST(XCSchemeTest, MissingFileAndItsName) {
  TemporaryFolder folder;
  auto missing = folder.path() + "Nothing.xcscheme";
  try {
    XCScheme::at(missing);
    ADD_FAILURE() << "no error";
  } catch (const tessel::XCSchemeError& error) {
    EXPECT_EQ(error.kind(), tessel::XCSchemeError::Case::notFound);
    EXPECT_EQ(error.description(), ".xcscheme couldn't be found at path " + missing.string());
  }

  for (std::string name : {"App", "App.beta"}) {
    auto path = folder.file(name + ".xcscheme", "<Scheme/>");
    auto scheme = XCScheme::at(path);
    EXPECT_EQ(scheme.name, name);
    EXPECT_EQ(scheme.rawContents().find(name), std::string::npos);
  }

  // `BuildAction` is opened but never closed, so parsing fails.
  auto broken = folder.file("Broken.xcscheme", "<Scheme><BuildAction></Scheme>");
  EXPECT_THROW(XCScheme::at(broken), tessel::XMLParseError);
}

// A scheme saved as UTF-16 with a reference to a character XML cannot hold is refused as its UTF-8
// form is, the error naming the file and the byte where the reference starts; a bundle leaves it
// out at load.
TEST(XCSchemeTest, AUTF16SchemeWithAForbiddenReferenceIsRefusedNamingTheFileAndTheByte) {
  TemporaryFolder folder;
  std::ifstream project(std::string(TESSEL_SOURCE_DIR) + "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj",
                        std::ios::binary);
  // The fixture project is copied so that `App.xcodeproj` can be loaded as a bundle at 148.
  folder.file("App.xcodeproj/project.pbxproj", std::string(std::istreambuf_iterator<char>(project), {}));
  const auto fine = folder.file("App.xcodeproj/xcshareddata/xcschemes/Fine.xcscheme", "<Scheme version=\"1.7\"/>");
  // A zero character would end the value; a reference past U+10FFFF would wrap round to "A".
  for (const std::string reference : {"&#0;", "&#x100000041;"}) {
    SCOPED_TRACE(reference);
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Scheme\n   LastUpgradeVersion = \"1500\"\n"
                             "   version = \"" + reference + "1.7\">\n</Scheme>\n";
    // A little-endian byte-order mark of two bytes comes first, and each ASCII character then
    // takes two bytes. A reference at character 100 of `text` therefore starts at byte 2 + 2 × 100
    // = 202, which is the offset the message must name.
    const auto path = folder.file("App.xcodeproj/xcshareddata/xcschemes/App.xcscheme",
                                  "\xFF\xFE" + *testing_support::encodedText(text, testing_support::TextEncoding::utf16LE));
    try {
      XCScheme::at(path);
      ADD_FAILURE() << "read";
    } catch (const tessel::XMLParseError& error) {
      EXPECT_EQ(error.localizedDescription(), "Cannot read " + path.string() + ": XML parse error at byte " +
                                                  std::to_string(2 + 2 * text.find(reference)) +
                                                  ": a character reference to a character that XML cannot hold");
    }
    // Loading the bundle does not throw: the refused App scheme is dropped and only Fine remains.
    tessel::Tessel bundle((folder.path() + "App.xcodeproj").string());
    ASSERT_TRUE(bundle.sharedData);
    ASSERT_EQ(bundle.sharedData->schemes.size(), 1u);
    EXPECT_EQ(bundle.sharedData->schemes[0].name, "Fine");
  }
  // The refusal of App leaves Fine readable after both references have been tried.
  EXPECT_EQ(XCScheme::at(fine).version, "1.7");
}

// However few actions the file holds, a read scheme has all six, and absent ones equal
// default-constructed actions.
TEST(XCSchemeTest, ReadSchemeHasSixActionsWhateverTheFileHolds) {
  TemporaryFolder folder;
  const std::vector<std::string> six = {"BuildAction",   "TestAction",    "LaunchAction",
                                        "ProfileAction", "AnalyzeAction", "ArchiveAction"};
  auto onlyBuild = XCScheme::at(folder.file("OnlyBuild.xcscheme", R"(<Scheme LastUpgradeVersion="1530"><BuildAction/></Scheme>)"));
  EXPECT_EQ(writtenActions(onlyBuild), six);
  EXPECT_EQ(onlyBuild.analyzeAction, XCScheme::AnalyzeAction{});
  EXPECT_EQ(onlyBuild.testAction, XCScheme::TestAction{});

  // Another root reads as an empty "Scheme": no attributes, default actions.
  auto otherRoot = XCScheme::at(folder.file("Other.xcscheme", R"(<Workspace LastUpgradeVersion="1530" version="1.3"/>)"));
  EXPECT_EQ(otherRoot.lastUpgradeVersion, std::nullopt);
  EXPECT_EQ(otherRoot.version, std::nullopt);
  EXPECT_EQ(writtenActions(otherRoot), six);
  // No attributes follow the `Scheme` tag, because the foreign root's attributes are not carried
  // over.
  EXPECT_EQ(otherRoot.rawContents().find("Scheme\n   LastUpgradeVersion"), std::string::npos);
}

TEST(XCSchemeTest, SchemeAttributes) {
  TemporaryFolder folder;
  // Lowercase "yes" does not count as true, so the flag reads false and is written back as "NO".
  auto lowerCase = XCScheme::at(folder.file("A.xcscheme", R"(<Scheme wasCreatedForAppExtension="yes" version="1.3"/>)"));
  EXPECT_EQ(lowerCase.wasCreatedForAppExtension, false);
  const std::string start = R"(<?xml version="1.0" encoding="UTF-8"?>
<Scheme
   wasCreatedForAppExtension = "NO"
   version = "1.3">
   <BuildAction
)";
  EXPECT_EQ(lowerCase.rawContents().substr(0, start.size()), start);

  // A scheme made from a name alone holds no actions and writes an empty `Scheme` element; setting
  // one action makes that the only child written.
  XCScheme bare("Bare");
  EXPECT_EQ(bare.rawContents(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme>\n</Scheme>\n");
  bare.archiveAction = XCScheme::ArchiveAction{};
  EXPECT_EQ(writtenActions(bare), std::vector<std::string>{"ArchiveAction"});
}

// Each case omits one required property deep inside an action, and `expectMissing` checks that
// reading fails naming it. In the last case the test action also lacks data, yet the build
// action's missing `ReferencedContainer` is reported.
TEST(XCSchemeTest, AFailureDeepInsideAnActionFailsTheScheme) {
  struct Case {
    const char* name;
    std::string actions;
    const char* property;
  };
  const Case cases[] = {
      {"build entry", "<BuildAction><BuildActionEntries><BuildActionEntry/></BuildActionEntries></BuildAction>",
       "BuildableIdentifier"},
      {"test action coverage target",
       R"(<TestAction><CodeCoverageTargets><BuildableReference BuildableIdentifier="p"/></CodeCoverageTargets></TestAction>)",
       "BuildableName"},
      {"launch arguments", R"(<LaunchAction><CommandLineArguments><CommandLineArgument argument="-a"/></CommandLineArguments></LaunchAction>)",
       "isEnabled"},
      {"profile variables", R"(<ProfileAction><EnvironmentVariables><EnvironmentVariable key="A" isEnabled="YES"/></EnvironmentVariables></ProfileAction>)",
       "value"},
      // The build action is read first, whatever the order of the elements.
      {"build before test",
       R"(<TestAction><Testables><TestableReference/></Testables></TestAction>
          <BuildAction><BuildActionEntries><BuildActionEntry><BuildableReference BuildableIdentifier="p" BuildableName="n" BlueprintName="b"/></BuildActionEntry></BuildActionEntries></BuildAction>)",
       "ReferencedContainer"},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = folder.file("Failing.xcscheme", "<Scheme>" + c.actions + "</Scheme>");
    // Every case reuses the file name `Failing.xcscheme`, so each write replaces the previous
    // case's file.
    expectMissing([&] { auto scheme = XCScheme::at(path); }, c.property);
  }

  // Broken references that a runnable or a script embeds are dropped instead.
  auto lenient = folder.file("Lenient.xcscheme", R"(<Scheme>
     <LaunchAction><BuildableProductRunnable><BuildableReference/></BuildableProductRunnable></LaunchAction>
     <ArchiveAction><PreActions><ExecutionAction><ActionContent><EnvironmentBuildable><BuildableReference/></EnvironmentBuildable></ActionContent></ExecutionAction></PreActions></ArchiveAction>
  </Scheme>)");
  // Unlike the cases above, this read succeeds: the runnable is kept with no reference, and the
  // pre-action's environment buildable is empty.
  auto scheme = XCScheme::at(lenient);
  ASSERT_TRUE(scheme.launchAction->runnable);
  EXPECT_EQ(scheme.launchAction->runnable->buildableReference, std::nullopt);
  EXPECT_EQ(scheme.archiveAction->preActions.at(0).environmentBuildable, std::nullopt);
}

TEST(XCSchemeTest, WritingReplacesWhatIsAtThePath) {
  TemporaryFolder folder;
  XCScheme scheme("App");
  scheme.analyzeAction = XCScheme::AnalyzeAction{"Release"};
  // The old text is longer than the new, so a write that failed to truncate would leave trailing
  // bytes and fail the comparison.
  auto file = folder.file("App.xcscheme", "old text that is longer than the new one, by far, surely");
  scheme.write(file, false);
  EXPECT_EQ(file.read(), scheme.rawContents());

  // A folder with a file inside sits at the target path; writing with the flag set to true
  // replaces it with the scheme file.
  auto blocked = folder.folder("Blocked.xcscheme");
  folder.file("Blocked.xcscheme/inside", "x");
  scheme.write(blocked, true);
  EXPECT_EQ(blocked.read(), scheme.rawContents());

  // Writing by plain string path produces a file that reads back with the same analyze action.
  scheme.writePathString((folder.path() + "Text.xcscheme").string(), false);
  EXPECT_EQ(XCScheme::at(folder.path() + "Text.xcscheme").analyzeAction, scheme.analyzeAction);
}

// Equality covers several things: the name, fields inside an action, the scheme's own attributes,
// and whether each action is present at all.
TEST(XCSchemeTest, EqualityComparesActionsAttributesAndName) {
  XCScheme a("App", "1530", "1.7", XCScheme::BuildAction{});
  XCScheme b("App", "1530", "1.7", XCScheme::BuildAction{});
  EXPECT_EQ(a, b);
  b.name = "Other";
  EXPECT_FALSE(a == b);
  b = a;
  b.buildAction->parallelizeBuild = false;
  EXPECT_FALSE(a == b);
  b = a;
  // Setting false must differ from `a`, whose value was left as the constructor set it.
  b.wasCreatedForAppExtension = false;
  EXPECT_FALSE(a == b);
  b = a;
  b.buildAction.reset();
  EXPECT_FALSE(a == b);
  // The default debugger and launcher identifiers are pinned to these exact strings.
  EXPECT_EQ(XCScheme::defaultDebugger, "Xcode.DebuggerFoundation.Debugger.LLDB");
  EXPECT_EQ(XCScheme::defaultLauncher, "Xcode.DebuggerFoundation.Launcher.LLDB");
}

}  // namespace
