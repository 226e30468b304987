/*
 * Runs the command against the project the CommandTest fixture sets up, which starts as the
 * example project, and checks its terminal output, exit status and the files it leaves behind.
 * Each test prepares its case first (editProject, writeFile, fs::remove, server_.serve or
 * hostOverride_) and only then calls run() or runFrom(), because the command reads that state when
 * it starts. The steps always run in the same order (Plist, setup script, SDK, Project, Events). A
 * failing step prints its error and suggestion, the later steps still run, and the status becomes
 * 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Outfitter/CommandHarness.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace lines;

// Read once when the test binary loads. Later tests compare whole files against these bytes, so
// any edit to the example project or to the expected fixtures changes which tests pass.
const std::string kExampleProjectFile = readFile(kExampleProject / "Marigold.xcodeproj" / "project.pbxproj");
const std::string kExampleInfoPlist = readFile(kExampleProject / "Marigold" / "Info.plist");
const std::string kConfiguredProjectFile = readFile(kExpected / "configured.pbxproj");
const std::string kConfiguredInfoPlist = readFile(kExpected / "configured-Info.plist");

// The entries of a folder whose names start with the prefix.
std::vector<std::string> entriesStartingWith(const fs::path& folder, std::string_view prefix) {
  // Lists only the folder's top level, because directory_iterator does not recurse, and it throws
  // if the folder is missing. The order follows the file system, so callers only test for
  // emptiness.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

// Writing the setup script first makes the setup step run instead of reporting it missing and
// skipping, as the failure tests show.
TEST_F(CommandTest, FirstRunConfiguresTheProjectAndReportsEveryStep) {
  writeFile(scripts() / "AppLovinQualityServiceSetup-ios.rb", "# the AppLovin setup\n");
  // No arguments are passed here, so run() supplies the harness's default project and target.
  const CommandResult result = run();

  // Every byte as the terminal gets it.
  EXPECT_EQ(result.out,
            "\x1b[38;5;34m\u2611\uFE0F  Running Plist update step\x1b[39m\n"
            "\x1b[38;5;34m...\x1b[39m\n"
            "\x1b[38;5;34m\u2705 Plist update step completed\x1b[39m\n"
            "\n"
            "\n"
            "\x1b[38;5;34m\u2611\uFE0F  Running Applovin configuration step\x1b[39m\n"
            "\x1b[38;5;34m...\x1b[39m\n"
            "\x1b[38;5;34m\u2705 Applovin configuration step completed\x1b[39m\n"
            "\n"
            "\n"
            "\x1b[38;5;34m\u2611\uFE0F  Running Vantrel SDK installation step\x1b[39m\n"
            "\x1b[38;5;34m...\x1b[39m\n"
            "\x1b[38;5;34m\u2705 Vantrel SDK installation step completed\x1b[39m\n"
            "\n"
            "\n"
            "\x1b[38;5;34m\u2611\uFE0F  Running Project update step\x1b[39m\n"
            "\x1b[38;5;34m...\x1b[39m\n"
            "\x1b[38;5;34m\u2705 Project update step completed\x1b[39m\n"
            "\n"
            "\n"
            "\x1b[38;5;34m\u2611\uFE0F  Running Import Events Sequences step\x1b[39m\n"
            "\x1b[38;5;34m...\x1b[39m\n"
            "\x1b[38;5;34m\u2705 Import Events Sequences step completed\x1b[39m\n"
            "\n"
            "\n");
  // Progress, notices and errors all go to stdout; stderr stays empty, and stderr is only used for
  // argument errors.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  // The new objects carry the identifiers the generator's rules give (checked against MD5 sums of
  // their name paths when the expected file was made).
  EXPECT_EQ(readFile(projectFile()), kConfiguredProjectFile);
  // The target's own Info.plist is merged in place and must match the configured fixture exactly.
  EXPECT_EQ(readFile(infoPlist()), kConfiguredInfoPlist);
  // The workspace file must come through the run untouched.
  EXPECT_EQ(readFile(project() / "Marigold.xcodeproj" / "project.xcworkspace" / "contents.xcworkspacedata"),
            readFile(kExampleProject / "Marigold.xcodeproj" / "project.xcworkspace" / "contents.xcworkspacedata"));

  // The SDK step downloads on every run; SecondRunLeavesTheProjectByteForByteAsTheFirstLeftIt sees
  // the count reach 2.
  EXPECT_EQ(server_.sdkRequests(), 1);
  EXPECT_EQ(readFile(scripts() / "VantrelSDK.xcframework" / "Info.plist"),
            readFile(kExampleSDK / "VantrelSDK.xcframework" / "Info.plist"));
  // Once the framework is unpacked, the downloaded archive is deleted, and no hidden entry whose
  // name starts with the SDK's prefix is left beside it.
  EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.framework.zip"));
  EXPECT_THAT(entriesStartingWith(scripts(), ".VantrelSDK"), ::testing::IsEmpty());

  // The setup script ran from its copy beside the project, with VantrelScripts as working folder.
  EXPECT_EQ(readFile(rubyLog()), scripts().string() + " ../AppLovinQualityServiceSetup-ios.rb\n");
  // The script is copied beside the project, which is why the logged command names it as "../"
  // from the scripts folder, and the copy is kept.
  EXPECT_EQ(readFile(project() / "AppLovinQualityServiceSetup-ios.rb"), "# the AppLovin setup\n");
}

// The first run must succeed, or the later comparisons would only show that a failed run repeats
// itself.
TEST_F(CommandTest, SecondRunLeavesTheProjectByteForByteAsTheFirstLeftIt) {
  const CommandResult first = run();
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string projectAfterFirst = readFile(projectFile());
  const std::string infoPlistAfterFirst = readFile(infoPlist());
  // These stamps are taken before the second run so that equal stamps afterwards show the files
  // were not rewritten, not merely rewritten with the same bytes.
  const FileStamp projectStamp(projectFile());
  const FileStamp infoPlistStamp(infoPlist());

  // Uses the long option spellings, while the first run used the defaults, so both spellings reach
  // the same result.
  const CommandResult second = run({"--project", "../Marigold.xcodeproj", "--target", "Marigold"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(readFile(projectFile()), projectAfterFirst);
  // This also pins the first run's output to the configured fixture, so an unchanged but wrong
  // project still fails.
  EXPECT_EQ(projectAfterFirst, kConfiguredProjectFile);
  EXPECT_EQ(readFile(infoPlist()), infoPlistAfterFirst);
  // The download happens again even though nothing in the project changes.
  EXPECT_EQ(server_.sdkRequests(), 2);
  // Nothing was written again: Xcode reloads an open project whenever its file changes.
  EXPECT_EQ(FileStamp(projectFile()), projectStamp);
  EXPECT_EQ(FileStamp(infoPlist()), infoPlistStamp);
}

// The target name differs from "Marigold" by one letter, so the lookup fails and no near match is
// accepted.
TEST_F(CommandTest, WrongTargetFailsEveryStepWithTheSuggestionAndChangesNothing) {
  const CommandResult result = run({"-p", "../Marigold.xcodeproj", "-t", "Marigolds"});
  std::string expected;
  // Each of the five steps opens the project on its own, so each reports the same error and
  // suggestion. No step prints a completed line.
  for (const auto& title : {kPlist, kAppLovin, kSDK, kProject, kEvents}) {
    expected += running(title) + error(title, "Couldn't find target named Marigolds") +
                suggestion(kUnknownTargetSuggestion);
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.status, 1);
  // Every step failed, so the project file and the Info.plist keep their example bytes.
  EXPECT_EQ(readFile(projectFile()), kExampleProjectFile);
  EXPECT_EQ(readFile(infoPlist()), kExampleInfoPlist);
  // The SDK step finds out only after the download and the unpacking.
  EXPECT_TRUE(fs::is_directory(scripts() / "VantrelSDK.xcframework"));
}

// Unlike the wrong-target case, each step prints the library's text and no suggestion line.
TEST_F(CommandTest, WrongProjectPathFailsWithTheLibrarysGenericText) {
  const CommandResult result = run({"-p", "../Marigold2.xcodeproj", "-t", "Marigold"});
  const std::string notFound = "The operation couldn\u2019t be completed. (Tessel.TesselError error 0.)";
  std::string expected;
  for (const auto& title : {kPlist, kAppLovin, kSDK, kProject, kEvents}) {
    expected += running(title) + error(title, notFound);
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.status, 1);
  // The command does not create a project at a path that does not exist.
  EXPECT_FALSE(fs::exists(project() / "Marigold2.xcodeproj"));
}

// One way the SDK download can fail. The status and body are what the test server answers,
// unreachable sends the command to a host that gives no answer, and corrupted selects the expected
// error.
struct DownloadCase {
  const char* name;
  int status;
  std::string body;
  bool unreachable;
  bool corrupted;  // else not found

  friend void PrintTo(const DownloadCase& value, std::ostream* out) { *out << value.name; }
};

class DownloadFailureTest : public CommandTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadFailureTest, IsReportedWithTheManualDownloadAddressAndTheOtherStepsStillRun) {
  const DownloadCase& download = GetParam();
  // Must be set before run(), because the SDK step requests the file during the run.
  server_.serve(download.body, download.status);
  // Replaces the host the command downloads from; the suggestions below build their text from
  // host(), so they quote this value.
  if (download.unreachable) hostOverride_ = "http://127.0.0.1:1";
  const CommandResult result = run();

  // For example, NotAnArchive answers 200 with an HTML page and expects the corrupted error, while
  // ServerError answers 500 with a body that starts like an archive and expects the not-found
  // error, because a failing status wins before the body is looked at.
  const std::string sdkBlock =
      download.corrupted
          ? error(kSDK, "Downloaded XCFramework file corrupted") + suggestion(corruptedSuggestion(host()))
          : error(kSDK, "Remote file XCFramework couldn't be downloaded") +
                suggestion(remoteFileNotFoundSuggestion(host()));
  // The setup script was not written, so that step is skipped. The SDK step fails while the
  // Project and Events steps still complete.
  EXPECT_EQ(result.out, running(kPlist) + completed(kPlist) + running(kAppLovin) +
                            notice("AppLovinQualityServiceSetup-ios.rb not found") + skipped(kAppLovin) +
                            running(kSDK) + sdkBlock + running(kProject) + completed(kProject) + running(kEvents) +
                            completed(kEvents));
  // One failed step is enough to make the status 1.
  EXPECT_EQ(result.status, 1);
  // No SDK reference is written, yet the events step's resources are, which shows the later steps
  // kept their edits.
  EXPECT_THAT(readFile(projectFile()), Not(HasSubstr("VantrelSDK.xcframework")));
  EXPECT_THAT(readFile(projectFile()), HasSubstr("onboarding.json in Resources"));
  // After a failure, neither the archive, nor a partial framework folder, nor a hidden temporary
  // entry may remain.
  EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.framework.zip"));
  EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.xcframework"));
  EXPECT_THAT(entriesStartingWith(scripts(), ".VantrelSDK"), ::testing::IsEmpty());
}

// The last argument names each instance after its case, so a failure reads, for example,
// Download/DownloadFailureTest.…/Unreachable.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadFailureTest,
    ::testing::Values(DownloadCase{"NotFound", 404, "Not Found", false, false},
                      DownloadCase{"ServerError", 500, "PK\x03\x04 looks like an archive", false, false},
                      DownloadCase{"Unreachable", 200, "", true, false},
                      DownloadCase{"NotAnArchive", 200, "<html>An error page</html>", false, true},
                      DownloadCase{"ArchiveWithoutFramework", 200, archiveWithoutFramework(), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Plants an interrupted archive and a framework folder holding an extra file, as if an earlier run
// had stopped part way.
TEST_F(CommandTest, LeftoversOfAnEarlierRunAreReplaced) {
  writeFile(scripts() / "VantrelSDK.framework.zip", "an interrupted download");
  writeFile(scripts() / "VantrelSDK.xcframework" / "Stale.txt", "an older SDK");
  const CommandResult result = run();
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_THAT(result.out, HasSubstr(running(kSDK) + completed(kSDK)));
  // The stale file is gone, so the framework folder is replaced as a whole, not merged with the
  // new one.
  EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.xcframework" / "Stale.txt"));
  EXPECT_TRUE(fs::exists(scripts() / "VantrelSDK.xcframework" / "Info.plist"));
  EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.framework.zip"));
}

// Removes both phase entries from the target's phase list, while the phase objects themselves stay
// in the file.
TEST_F(CommandTest, TargetWithoutResourcesAndFrameworksPhasesKeepsTheStepsOtherEdits) {
  editProject("\t\t\t\t5C2E7A3A2B1D6F0300A4C8E1 /* Frameworks */,\n\t\t\t\t5C2E7A3B2B1D6F0300A4C8E1 /* Resources */,\n",
              "");
  const CommandResult result = run();
  // A missing phase is reported as a plain line, not as a notice or an error, and each step still
  // completes. That is why the status stays 0.
  EXPECT_EQ(result.out, running(kPlist) + completed(kPlist) + running(kAppLovin) +
                            notice("AppLovinQualityServiceSetup-ios.rb not found") + skipped(kAppLovin) +
                            running(kSDK) + "Frameworks Build Phase not found\n" + completed(kSDK) +
                            running(kProject) + "Resources Build Phase not found\n" + completed(kProject) +
                            running(kEvents) + "Resources Build Phase not found\n" + completed(kEvents));
  EXPECT_EQ(result.status, 0);
  // The references, the group, the run-script phase and the settings are all saved.
  EXPECT_EQ(readFile(projectFile()), readFile(kExpected / "without-phases.pbxproj"));
}

// Removing the target's buildConfigurationList line leaves the target without configurations.
TEST_F(CommandTest, TargetWithoutConfigurationListFailsTheStepsThatNeedIt) {
  editProject("\t\t\tbuildConfigurationList = 5C2E7A4A2B1D6F0400A4C8E1 /* Build configuration list for PBXNativeTarget "
              "\"Marigold\" */;\n",
              "");
  const CommandResult result = run();
  const std::string noBuildConfig =
      error(kPlist, "Unable to find Build Configuration for this target.") + suggestion(kPlistSuggestion);
  // The Plist step is the first step to need the configurations, so the output opens with its
  // error.
  EXPECT_THAT(result.out, ::testing::StartsWith(running(kPlist) + noBuildConfig));
  // The Project step fails the same way, and the Events step still starts after it.
  EXPECT_THAT(result.out, HasSubstr(running(kProject) +
                                    error(kProject, "Unable to find Build Configuration for this target.") +
                                    suggestion(kPlistSuggestion) + running(kEvents)));
  EXPECT_EQ(result.status, 1);
  // The run-script phase was saved before the configuration list was looked for.
  EXPECT_THAT(readFile(projectFile()), HasSubstr("/* Crashlytics */ = {"));
  EXPECT_THAT(readFile(projectFile()), Not(HasSubstr("dwarf-with-dsym\";\n\t\t\t\tINFOPLIST_FILE")));
}

// With no INFOPLIST_FILE setting, the Plist step writes a new Info.plist in the scripts folder,
// the folder the command runs from.
TEST_F(CommandTest, TargetWithoutInfoPlistGetsANewOneInTheWorkingDirectory) {
  editProject("\t\t\t\tINFOPLIST_FILE = Marigold/Info.plist;\n", "");
  const CommandResult result = run();
  EXPECT_THAT(result.out, ::testing::StartsWith(running(kPlist) + completed(kPlist)));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(scripts() / "Info.plist"), readFile(kExpected / "new-Info.plist"));
  // The target's original Info.plist is no longer named by any setting, so it is left as it was.
  EXPECT_EQ(readFile(infoPlist()), kExampleInfoPlist);
  // Every configuration names the new file from the project's folder ("$(SRCROOT)/..."), and its
  // reference is relative to the source root, so the project works on every machine; the
  // reference is in the main group, not in the resources phase.
  const std::string expectedProject = readFile(kExpected / "new-Info.plist.pbxproj");
  EXPECT_EQ(readFile(projectFile()), expectedProject);
  // Checks the fixture itself: the machine-specific root path must not appear in it, so the
  // expected file cannot pass only on the machine that wrote it.
  EXPECT_THAT(expectedProject, Not(HasSubstr(root_.string())));

  // The next run finds the file through "$(SRCROOT)" and changes nothing, not even the files' times.
  const FileStamp projectStamp(projectFile());
  const FileStamp infoPlistStamp(scripts() / "Info.plist");
  // The second run must resolve "$(SRCROOT)" back to the file the first run made, rather than make
  // another one.
  const CommandResult second = run();
  EXPECT_EQ(second.out, result.out);
  EXPECT_EQ(readFile(projectFile()), expectedProject);
  EXPECT_EQ(readFile(scripts() / "Info.plist"), readFile(kExpected / "new-Info.plist"));
  EXPECT_EQ(FileStamp(projectFile()), projectStamp);
  EXPECT_EQ(FileStamp(scripts() / "Info.plist"), infoPlistStamp);
}

// One spelling of the INFOPLIST_FILE setting. "from" is replaced by "to" in the project file, and
// firstOnly limits the edit to the first match, so the other configurations keep the plain
// setting.
struct InfoPlistSetting {
  const char* name;
  std::string from;
  std::string to;
  bool firstOnly;

  friend void PrintTo(const InfoPlistSetting& value, std::ostream* out) { *out << value.name; }
};

class InfoPlistSettingTest : public CommandTest, public ::testing::WithParamInterface<InfoPlistSetting> {};

TEST_P(InfoPlistSettingTest, NamesTheTargetsInfoPlist) {
  const InfoPlistSetting& setting = GetParam();
  std::string to = setting.to;
  // The project folder is only known once the fixture has built it, so the absolute form is
  // completed here.
  if (to.find("@PROJECT@") != std::string::npos) to = replaced(to, "@PROJECT@", project().string());
  editProject(setting.from, to, setting.firstOnly);
  const CommandResult result = run();
  EXPECT_THAT(result.out, ::testing::StartsWith(running(kPlist) + completed(kPlist)));
  // Every spelling must resolve to Marigold/Info.plist, so the merged file equals the configured
  // fixture.
  EXPECT_EQ(readFile(infoPlist()), kConfiguredInfoPlist);
  // No new Info.plist may be made when the setting names an existing one.
  EXPECT_FALSE(fs::exists(scripts() / "Info.plist"));
}

// Appears once in each configuration of the example project.
const std::string kSetting = "INFOPLIST_FILE = Marigold/Info.plist;";

// For example, ReferencesInsideTheValue expands to <project>/Marigold/../Marigold/Info.plist,
// since SOURCE_ROOT is the project folder and TARGET_NAME and PROJECT_NAME are both Marigold. That
// is the same file as the plain setting.
INSTANTIATE_TEST_SUITE_P(
    Forms, InfoPlistSettingTest,
    ::testing::Values(InfoPlistSetting{"SourceRootVariable", kSetting, "INFOPLIST_FILE = \"$(SRCROOT)/Marigold/Info.plist\";", false},
                      InfoPlistSetting{"ProjectDirVariable", kSetting, "INFOPLIST_FILE = \"${PROJECT_DIR}/Marigold/Info.plist\";", false},
                      InfoPlistSetting{"Absolute", kSetting, "INFOPLIST_FILE = \"@PROJECT@/Marigold/Info.plist\";", false},
                      InfoPlistSetting{"TargetNameReference", kSetting, "INFOPLIST_FILE = \"$(TARGET_NAME)/Info.plist\";", false},
                      InfoPlistSetting{"ReferencesInsideTheValue", kSetting,
                                       "INFOPLIST_FILE = \"${SOURCE_ROOT}/$(TARGET_NAME)/../${PROJECT_NAME}/Info.plist\";", false},
                      // A conditional form beside the plain one naming the same file: merged once.
                      InfoPlistSetting{"PlainBesideConditionalFormOfTheSameFile", kSetting,
                                       kSetting + "\n\t\t\t\t\"INFOPLIST_FILE[sdk=macosx*]\" = \"$(SRCROOT)/Marigold/Info.plist\";",
                                       false},
                      // The first configuration has none, an empty one counts as none.
                      InfoPlistSetting{"SecondConfigurationOnly", kSetting, "", true},
                      InfoPlistSetting{"EmptyInFirst", kSetting, "INFOPLIST_FILE = \"\";", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken plist. With local true it is one of the tool's own plists under VantrelScripts/plists;
// with local false it is the target's Info.plist. The two kinds expect different errors.
struct PlistProblem {
  const char* name;
  const char* file;  // below the project folder
  std::optional<std::string> content;  // none removes the file
  bool local;

  friend void PrintTo(const PlistProblem& value, std::ostream* out) { *out << value.name; }
};

class PlistProblemTest : public CommandTest, public ::testing::WithParamInterface<PlistProblem> {};

TEST_P(PlistProblemTest, FailsThePlistStepOnly) {
  const PlistProblem& problem = GetParam();
  // No content means the file is deleted instead of overwritten.
  if (problem.content) {
    writeFile(project() / problem.file, *problem.content);
  } else {
    fs::remove(project() / problem.file);
  }
  const CommandResult result = run();
  const std::string block =
      problem.local ? error(kPlist, "One of the local .plist file couldn't be loaded.") + suggestion(kLocalPlistSuggestion)
                    : error(kPlist, "Info Plist couldn't be found.") + suggestion(kPlistSuggestion);
  // Only the Plist step fails: the setup step starts right after its suggestion, and the run still
  // ends with the Events step completed.
  EXPECT_THAT(result.out, ::testing::StartsWith(running(kPlist) + block + running(kAppLovin)));
  EXPECT_THAT(result.out, ::testing::EndsWith(completed(kEvents)));
  EXPECT_EQ(result.status, 1);
  // When a tool plist is broken, the Info.plist must be left unmerged. When the Info.plist itself
  // is broken, there is nothing to compare.
  if (problem.local) {
    EXPECT_EQ(readFile(infoPlist()), kExampleInfoPlist);
  }
}

// A well-formed plist whose root is an array, so parsing succeeds but the dictionary check fails.
const std::string kArrayPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n\t<string>x</string>\n</array>\n</plist>\n";

INSTANTIATE_TEST_SUITE_P(
    Problems, PlistProblemTest,
    ::testing::Values(PlistProblem{"NewValuesMissing", "VantrelScripts/plists/NewPlistValues.plist", std::nullopt, true},
                      PlistProblem{"NewValuesMalformed", "VantrelScripts/plists/NewPlistValues.plist", "<plist><dict>", true},
                      PlistProblem{"IdentifiersNotADictionary", "VantrelScripts/plists/SKAdNetworkIdentifier.plist", kArrayPlist, true},
                      PlistProblem{"InfoPlistMissing", "Marigold/Info.plist", std::nullopt, false},
                      PlistProblem{"InfoPlistNotADictionary", "Marigold/Info.plist", kArrayPlist, false},
                      PlistProblem{"InfoPlistMalformed", "Marigold/Info.plist", "{ unterminated", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Removes both key files and the events folder.
TEST_F(CommandTest, MissingKeyFilesAreNoticedAndStillReferencedAndMissingEventsSkipTheStep) {
  fs::remove(scripts() / "VantrelKeys.json");
  fs::remove(scripts() / "GoogleService-Info.plist");
  fs::remove_all(scripts() / "events");
  const CommandResult result = run();
  // Each missing key file gets its own notice followed by the contact notice, and the Project step
  // still completes.
  EXPECT_THAT(result.out, HasSubstr(running(kProject) + notice("VantrelKeys.json not found") +
                                    notice("Contact our team to find out what to do.") +
                                    notice("GoogleService-Info.plist not found") +
                                    notice("Contact our team to find out what to do.") + completed(kProject)));
  // A missing events folder skips the step instead of failing it, so the status stays 0.
  EXPECT_THAT(result.out, ::testing::EndsWith(running(kEvents) + notice("events directory not found") + skipped(kEvents)));
  EXPECT_EQ(result.status, 0);
  const std::string written = readFile(projectFile());
  // The references are written even though the files are absent; the exact text, quoting included,
  // is what Xcode would read.
  EXPECT_THAT(written, HasSubstr("path = ./VantrelScripts/VantrelKeys.json;"));
  EXPECT_THAT(written, HasSubstr("path = \"./VantrelScripts/GoogleService-Info.plist\";"));
  EXPECT_THAT(written, Not(HasSubstr("onboarding.json")));
}

// The mix covers mixed letter case, a hidden file, a name the project step already adds, and a
// subfolder.
TEST_F(CommandTest, EventsAreImportedInNameOrderWithoutHiddenEntriesOrKnownNames) {
  fs::remove_all(scripts() / "events");
  // writeFile is relied on here to create the nested folder for "nested/inner.json".
  for (const char* name : {"b.json", "a.json", "Z.json", ".DS_Store", "VantrelKeys.json", "nested/inner.json"}) {
    writeFile(scripts() / "events" / name, "{}\n");
  }
  const CommandResult result = run();
  EXPECT_EQ(result.status, 0) << result.out;
  const std::string written = readFile(projectFile());

  // In the group and in the resources phase: byte order, folders count, hidden entries do not,
  // and a name the project knows already (from the project step) is not added again.
  const std::vector<std::string> inOrder = {"/* VantrelKeys.json in Resources */", "/* Z.json in Resources */",
                                            "/* a.json in Resources */", "/* b.json in Resources */",
                                            "/* nested in Resources */"};
  // Searching from the resources phase section keeps earlier mentions in the group or the file
  // references from matching, and starting each search at the previous match enforces the order.
  std::size_t position = written.find("/* Begin PBXResourcesBuildPhase section */");
  for (const auto& entry : inOrder) {
    std::size_t next = written.find(entry, position);
    ASSERT_NE(next, std::string::npos) << entry;
    position = next;
  }
  // The subfolder is referenced as a folder path below the events folder.
  EXPECT_THAT(written, HasSubstr("path = ./VantrelScripts/events/nested;"));
  EXPECT_THAT(written, Not(HasSubstr("DS_Store")));
  // The events step skips VantrelKeys.json because the project step already references a file of
  // that name.
  EXPECT_THAT(written, Not(HasSubstr("./VantrelScripts/events/VantrelKeys.json")));
}

// A whole shell-script phase section whose name is filled in from @NAME@. Its identifier is the
// one the test then appends to the target's phase list.
const std::string kMarkerPhase =
    "/* Begin PBXShellScriptBuildPhase section */\n"
    "\t\t5C2E7A4D2B1D6F0400A4C8E1 /* @NAME@ */ = {\n"
    "\t\t\tisa = PBXShellScriptBuildPhase;\n"
    "\t\t\tbuildActionMask = 2147483647;\n"
    "\t\t\tfiles = (\n"
    "\t\t\t);\n"
    "\t\t\tinputPaths = (\n"
    "\t\t\t);\n"
    "\t\t\tname = @NAME@;\n"
    "\t\t\toutputPaths = (\n"
    "\t\t\t);\n"
    "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
    "\t\t\tshellPath = /bin/sh;\n"
    "\t\t\tshellScript = \"echo quality\";\n"
    "\t\t};\n"
    "/* End PBXShellScriptBuildPhase section */\n\n";

TEST_F(CommandTest, AppLovinSetupIsSkippedOnlyWhenTheMarkerPhaseIsThere) {
  writeFile(scripts() / "AppLovinQualityServiceSetup-ios.rb", "# the AppLovin setup\n");
  // The two names differ only in the letter case of one letter.
  for (const std::string name : {"AppLovinQualityService", "AppLovinQualityservice"}) {
    SCOPED_TRACE(name);
    // Clears the log so each pass sees only whether its own run called the script.
    fs::remove(rubyLog());
    // Restores the example project file, because the previous pass's run rewrote it and already
    // holds one marker phase.
    fs::copy_file(kExampleProject / "Marigold.xcodeproj" / "project.pbxproj", projectFile(),
                  fs::copy_options::overwrite_existing);
    // The section is inserted before the sources section so the file keeps one section per phase
    // kind.
    editProject("/* Begin PBXSourcesBuildPhase section */\n",
                replaced(kMarkerPhase, "@NAME@", name) + "/* Begin PBXSourcesBuildPhase section */\n");
    // Lists the marker in the target's phases; the step checks the target's phases, so the phase
    // object alone is not enough.
    editProject("\t\t\t\t5C2E7A3B2B1D6F0300A4C8E1 /* Resources */,\n",
                "\t\t\t\t5C2E7A3B2B1D6F0300A4C8E1 /* Resources */,\n\t\t\t\t5C2E7A4D2B1D6F0400A4C8E1 /* " + name +
                    " */,\n");
    const CommandResult result = run();
    EXPECT_EQ(result.status, 0) << result.out;
    if (name == "AppLovinQualityService") {
      EXPECT_THAT(result.out, HasSubstr(running(kAppLovin) + notice("AppLovin already installed") + skipped(kAppLovin)));
      // An installed marker means the script never runs, so there is no log.
      EXPECT_FALSE(fs::exists(rubyLog()));
    } else {
      // The marker's name is compared exactly.
      EXPECT_THAT(result.out, HasSubstr(running(kAppLovin) + completed(kAppLovin)));
      EXPECT_TRUE(fs::exists(rubyLog()));
    }
  }
}

// Creating the file rubyFailure() names is what makes the script's run fail. The error quotes the
// command, exit status 3 and the script's last output lines.
TEST_F(CommandTest, FailingSetupScriptIsAnErrorNamingTheCommandAndItsOutput) {
  writeFile(scripts() / "AppLovinQualityServiceSetup-ios.rb", "# the AppLovin setup\n");
  writeFile(rubyFailure(), "");
  const CommandResult result = run();
  EXPECT_THAT(result.out, HasSubstr(running(kAppLovin) +
                                    error(kAppLovin,
                                          "The command \"ruby ../AppLovinQualityServiceSetup-ios.rb\" ended with exit "
                                          "status 3. Its last output:\n"
                                          "loading the setup script\n"
                                          "setup failed: no network") +
                                    running(kSDK)));
  // The failure stops only the setup step; the SDK step starts right after it, and the run ends
  // with Events completed.
  EXPECT_THAT(result.out, ::testing::EndsWith(completed(kEvents)));
  EXPECT_EQ(result.status, 1);
}

// Both spellings of the option are checked in one test, inside a SCOPED_TRACE so a failure names
// the spelling.
TEST_F(CommandTest, HelpIsPrintedWithoutRunningAnyStep) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const CommandResult result = run({option});
    EXPECT_EQ(result.out,
              "Run different configurator steps to setup VantrelSDK correctly on your XCode project\n"
              "\n"
              "Usage: ./Outfitter -p <[your-xcodeproj-path].xcodeproj> -t <your-app-target>\n"
              "\n"
              "Options:\n"
              "  -h,--help                   Print this help message and exit\n"
              "  -p,--project TEXT REQUIRED  The XCode project path\n"
              "  -t,--target TEXT REQUIRED   The XCode target of your App\n"
              "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  // After both help runs, the project is unchanged and nothing was downloaded.
  EXPECT_EQ(readFile(projectFile()), kExampleProjectFile);
  EXPECT_EQ(server_.sdkRequests(), 0);
}

// Covers a missing option, no options at all, an option without its value, and an unknown option.
TEST_F(CommandTest, ParseErrorsNameTheProblemWithTheUsageAndRunNoStep) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-p", "../Marigold.xcodeproj"}, "--target is required"},
      {{}, "--project is required"},
      {{"-p", "../Marigold.xcodeproj", "-t"}, "--target: 1 required TEXT missing"},
      {{"-p", "../Marigold.xcodeproj", "-t", "Marigold", "--verbose"}, "The following argument was not expected: --verbose"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    const CommandResult result = run(arguments);
    // Argument errors go to stderr with the usage line. They give exit status 64, not the status 1
    // of a failing step, and nothing goes to stdout.
    EXPECT_EQ(result.err, "Error: " + message +
                              "\nUsage: ./Outfitter -p <[your-xcodeproj-path].xcodeproj> -t <your-app-target>\n"
                              "  See 'outfitter --help' for more information.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 64);
  }
  // The parse failures stop before any step, so the project file keeps its example bytes and
  // nothing is downloaded.
  EXPECT_EQ(readFile(projectFile()), kExampleProjectFile);
  EXPECT_EQ(server_.sdkRequests(), 0);
}

}  // namespace
}  // namespace outfitter_testing
