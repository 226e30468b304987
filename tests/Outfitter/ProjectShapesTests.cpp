// The command on the shapes real app projects have: Info.plists named in .xcconfig files or at the
// project level, several Info.plists, apps with lists of their own, two app targets, apps that copy
// a file of a name the command adds, and a command run from another folder than VantrelScripts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Outfitter/ProjectChecks.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace lines;

const std::string kContactNotice = notice("Contact our team to find out what to do.");

TEST_F(HarborTest, InfoPlistNamedInAnIncludedXcconfigIsCompletedAndKeepsItsValues) {
  const CommandResult result = runTarget("Harbor");
  EXPECT_THAT(result.out, StartsWith(running(kPlist) + completed(kPlist)));
  // The app's own SKAdNetwork identifiers and query schemes stay first, ours follow, none twice;
  // its 64-bit unsigned build stamp is written back as the same number.
  EXPECT_EQ(readFile(harbor() / "Harbor" / "Info.plist"), readFile(kExpected / "Harbor-merged-Info.plist"));
  EXPECT_EQ(readFile(harbor() / "HarborMac" / "Info.plist"), readFile(kHarbor / "HarborMac" / "Info.plist"));
  EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
  EXPECT_THAT(readFile(harborProjectFile()), Not(HasSubstr("VantrelScripts/Info.plist")));

  // A second run adds nothing and leaves the file alone.
  const FileStamp stamp(harbor() / "Harbor" / "Info.plist");
  runTarget("Harbor");
  EXPECT_EQ(FileStamp(harbor() / "Harbor" / "Info.plist"), stamp);
}

TEST_F(HarborTest, EveryInfoPlistTheConfigurationsNameIsMergedWithTheProjectLevelSettingCounting) {
  const CommandResult result = runTarget("HarborMac");
  EXPECT_THAT(result.out, StartsWith(running(kPlist) + completed(kPlist)));
  for (const char* name : {"Info.plist", "Info-Debug.plist"}) {
    SCOPED_TRACE(name);
    const platform::PropertyList merged = readPlist(harbor() / "HarborMac" / name);
    const platform::PropertyList original = readPlist(kHarbor / "HarborMac" / name);
    EXPECT_EQ(*merged.find("CFBundleIdentifier"), *original.find("CFBundleIdentifier"));
    ASSERT_NE(merged.find("VantrelAppKey"), nullptr);
    ASSERT_NE(merged.find("SKAdNetworkItems"), nullptr);
    EXPECT_EQ(merged.find("SKAdNetworkItems")->array()->size(), 2u);
  }
  EXPECT_EQ(readFile(harbor() / "Harbor" / "Info.plist"), readFile(kHarbor / "Harbor" / "Info.plist"));
  EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
}

TEST_F(HarborTest, TwoAppTargetsSetUpOneAfterTheOtherAreBothFullySetUp) {
  for (const char* target : {"Harbor", "HarborMac"}) {
    const CommandResult result = runTarget(target);
    EXPECT_EQ(result.status, 0) << target << "\n" << result.out;
  }
  expectBothHarborTargetsSetUp(harborBundle());

  // Both again: nothing is added, and the project file is not even written.
  const std::string before = readFile(harborProjectFile());
  const FileStamp stamp(harborProjectFile());
  for (const char* target : {"Harbor", "HarborMac"}) runTarget(target);
  EXPECT_EQ(readFile(harborProjectFile()), before);
  EXPECT_EQ(FileStamp(harborProjectFile()), stamp);
}

TEST_F(HarborTest, AnXcconfigThatCannotBeReadIsTheStepsErrorNamingIt) {
  const std::pair<const char*, std::string> cases[] = {
      {"Harbor.xcconfig", "Cannot read ../Config/Harbor.xcconfig: No such file or directory"},
      {"Shared.xcconfig",
       "Cannot read ../Config/Shared.xcconfig: No such file or directory (included by ../Config/Harbor.xcconfig)"},
  };
  for (const auto& [file, text] : cases) {
    SCOPED_TRACE(file);
    freshHarbor();
    fs::remove(harbor() / "Config" / file);
    const CommandResult result = runTarget("Harbor");
    // No suggestion: this is no error of the tool's own list.
    EXPECT_THAT(result.out, StartsWith(running(kPlist) + error(kPlist, text) + running(kAppLovin)));
    EXPECT_EQ(result.status, 1);
    // Neither the project-level Info.plist nor a new one took its place.
    EXPECT_EQ(readFile(harbor() / "HarborMac" / "Info.plist"), readFile(kHarbor / "HarborMac" / "Info.plist"));
    EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
  }
}

// A file of the example app besides those of the command: where it lies, and whether the app target
// copies it.
struct AppFile {
  const char* name;
  std::string path;  // below the project's folder
  bool inMainGroup;  // else in the group "Marigold", whose folder is Marigold
  bool copied;
  std::string step;  // the step that notices the file, none when it is the command's own
  std::string notice;
  std::vector<std::string> resources;  // the target's resources after the run, by their names
  std::string scriptsFile;             // below VantrelScripts: how many references lie there after the run
  int references;

  friend void PrintTo(const AppFile& value, std::ostream* out) { *out << value.name; }
};

class AppFileTest : public CommandTest, public ::testing::WithParamInterface<AppFile> {
 protected:
  // Adds the file to the project as Xcode does when the developer drags it in: a reference with its
  // path only and, when it is copied, a build file in the resources phase.
  void addAppFile(const AppFile& file) {
    const std::string path = file.inMainGroup ? file.path : fs::path(file.path).filename().string();
    if (!file.inMainGroup) writeFile(project() / file.path, "{}\n");
    const std::string reference = "5C2E7A902B1D6F0400A4C8E1 /* " + path + " */";
    editProject("/* Begin PBXFileReference section */\n",
                "/* Begin PBXFileReference section */\n\t\t" + reference + " = {isa = PBXFileReference; path = \"" +
                    path + "\"; sourceTree = \"<group>\"; };\n");
    if (file.inMainGroup) {
      editProject("\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n",
                  "\t\t\t\t" + reference + ",\n\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n");
    } else {
      editProject("\t\t\t\t5C2E7A462B1D6F0400A4C8E1 /* Info.plist */,\n",
                  "\t\t\t\t5C2E7A462B1D6F0400A4C8E1 /* Info.plist */,\n\t\t\t\t" + reference + ",\n");
    }
    if (!file.copied) return;
    const std::string buildFile = "5C2E7A912B1D6F0400A4C8E1 /* " + path + " in Resources */";
    editProject("/* Begin PBXBuildFile section */\n", "/* Begin PBXBuildFile section */\n\t\t" + buildFile +
                                                          " = {isa = PBXBuildFile; fileRef = " + reference + "; };\n");
    editProject("\t\t\t\t5C2E7A452B1D6F0400A4C8E1 /* Assets.xcassets in Resources */,\n",
                "\t\t\t\t5C2E7A452B1D6F0400A4C8E1 /* Assets.xcassets in Resources */,\n\t\t\t\t" + buildFile + ",\n");
  }
};

TEST_P(AppFileTest, TheAppCopiesOneFileOfEachName) {
  const AppFile& file = GetParam();
  addAppFile(file);
  const CommandResult result = run();
  EXPECT_EQ(result.status, 0) << result.out;
  for (const std::string& step : {kProject, kEvents}) {
    const std::string notices = step == file.step ? notice(file.notice) + kContactNotice : "";
    EXPECT_THAT(result.out, HasSubstr(running(step) + notices + completed(step)));
  }
  {
    const tessel::Tessel bundle((project() / "Marigold.xcodeproj").string());
    auto target = bundle.pbxproj.targets("Marigold").at(0);
    EXPECT_EQ(phaseFileNames(target->resourcesBuildPhase()), file.resources);
    // The rest of the project update is done all the same.
    EXPECT_EQ(target->buildPhases().back()->displayName(), "Crashlytics");
    for (const auto& configuration : target->buildConfigurationList()->buildConfigurations()) {
      EXPECT_EQ(*platform::PropertyList(configuration->buildSettings).find("DEBUG_INFORMATION_FORMAT"),
                platform::PropertyList("dwarf-with-dsym"));
    }
  }
  EXPECT_EQ(referencesTo(project() / "Marigold.xcodeproj", scripts() / file.scriptsFile), file.references);

  // A second run says the same and adds nothing.
  const std::string written = readFile(projectFile());
  const CommandResult again = run();
  EXPECT_EQ(again.out, result.out);
  EXPECT_EQ(readFile(projectFile()), written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppFileTest,
    ::testing::Values(
        // The app's own Firebase configuration: ours is not added beside it.
        AppFile{"OwnGoogleServiceInfo", "Marigold/GoogleService-Info.plist", false, true, kProject,
                "GoogleService-Info.plist is already in the app: Marigold/GoogleService-Info.plist",
                {"Assets.xcassets", "GoogleService-Info.plist", "VantrelKeys.json", "onboarding.json", "purchase.json"},
                "GoogleService-Info.plist", 0},
        // The developer dragged ours in, as a failed step's suggestion advises: it is the same file.
        AppFile{"DraggedInScriptsFile", "VantrelScripts/GoogleService-Info.plist", true, true, "", "",
                {"Assets.xcassets", "VantrelScripts/GoogleService-Info.plist", "VantrelKeys.json", "onboarding.json",
                 "purchase.json"},
                "GoogleService-Info.plist", 1},
        // Dragged in without adding it to the target: the reference is the one the target copies.
        AppFile{"DraggedInNotCopied", "VantrelScripts/GoogleService-Info.plist", true, false, "", "",
                {"Assets.xcassets", "VantrelKeys.json", "VantrelScripts/GoogleService-Info.plist", "onboarding.json",
                 "purchase.json"},
                "GoogleService-Info.plist", 1},
        // An events file of a name the app copies: the other events are imported.
        AppFile{"EventsFileNameTheAppCopies", "Marigold/onboarding.json", false, true, kEvents,
                "onboarding.json is already in the app: Marigold/onboarding.json",
                {"Assets.xcassets", "onboarding.json", "VantrelKeys.json", "GoogleService", "purchase.json"},
                "events/onboarding.json", 0},
        // Names that differ only in letter case are one name on a Mac's disk, and so in the built app.
        AppFile{"OwnGoogleServiceInfoInOtherLetterCase", "Marigold/googleservice-info.plist", false, true, kProject,
                "GoogleService-Info.plist is already in the app: Marigold/googleservice-info.plist",
                {"Assets.xcassets", "googleservice-info.plist", "VantrelKeys.json", "onboarding.json", "purchase.json"},
                "GoogleService-Info.plist", 0},
        AppFile{"EventsFileNameInOtherLetterCase", "Marigold/Onboarding.json", false, true, kEvents,
                "onboarding.json is already in the app: Marigold/Onboarding.json",
                {"Assets.xcassets", "Onboarding.json", "VantrelKeys.json", "GoogleService", "purchase.json"},
                "events/onboarding.json", 0},
        // Ours dragged in through a path spelt in another letter case: on a Mac, the same file.
        AppFile{"DraggedInScriptsFileInOtherLetterCase", "vantrelscripts/googleservice-info.plist", true, true, "", "",
                {"Assets.xcassets", "vantrelscripts/googleservice-info.plist", "VantrelKeys.json", "onboarding.json",
                 "purchase.json"},
                "GoogleService-Info.plist", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HarborTest, OnlyTheTargetsOwnResourcesCountForTheNamesInTheApp) {
  // HarborMac copies a Firebase configuration of its own; Harbor builds another app.
  const std::string reference = "7A1000000000000000000105 /* HarborMac/GoogleService-Info.plist */";
  const std::string buildFile = "7A1000000000000000000901 /* HarborMac/GoogleService-Info.plist in Resources */";
  writeFile(harbor() / "HarborMac" / "GoogleService-Info.plist", "{}\n");
  editHarbor("Harbor.xcodeproj/project.pbxproj", "/* Begin PBXFileReference section */\n",
             "/* Begin PBXBuildFile section */\n\t\t" + buildFile + " = {isa = PBXBuildFile; fileRef = " + reference +
                 "; };\n/* End PBXBuildFile section */\n\n/* Begin PBXFileReference section */\n\t\t" + reference +
                 " = {isa = PBXFileReference; path = \"HarborMac/GoogleService-Info.plist\"; sourceTree = \"<group>\"; };\n");
  editHarbor("Harbor.xcodeproj/project.pbxproj", "\t\t\t\t7A1000000000000000000303 /* Config */,\n",
             "\t\t\t\t7A1000000000000000000303 /* Config */,\n\t\t\t\t" + reference + ",\n");
  editHarbor("Harbor.xcodeproj/project.pbxproj",
             "7A1000000000000000000602 /* Resources */ = {\n\t\t\tisa = PBXResourcesBuildPhase;\n\t\t\t"
             "buildActionMask = 2147483647;\n\t\t\tfiles = (\n",
             "7A1000000000000000000602 /* Resources */ = {\n\t\t\tisa = PBXResourcesBuildPhase;\n\t\t\t"
             "buildActionMask = 2147483647;\n\t\t\tfiles = (\n\t\t\t\t" + buildFile + ",\n");

  const CommandResult harborRun = runTarget("Harbor");
  EXPECT_THAT(harborRun.out, HasSubstr(running(kProject) + completed(kProject)));
  const CommandResult macRun = runTarget("HarborMac");
  EXPECT_THAT(macRun.out, HasSubstr(running(kProject) +
                                    notice("GoogleService-Info.plist is already in the app: "
                                           "HarborMac/GoogleService-Info.plist") +
                                    kContactNotice + completed(kProject)));
  const tessel::Tessel project(harborBundle().string());
  EXPECT_EQ(phaseFileNames(project.pbxproj.targets("Harbor").at(0)->resourcesBuildPhase()),
            (std::vector<std::string>{"VantrelKeys.json", "GoogleService", "onboarding.json", "purchase.json"}));
  EXPECT_EQ(phaseFileNames(project.pbxproj.targets("HarborMac").at(0)->resourcesBuildPhase()),
            (std::vector<std::string>{"HarborMac/GoogleService-Info.plist", "VantrelKeys.json", "onboarding.json",
                                      "purchase.json"}));
}

TEST_F(CommandTest, InfoPlistTheReaderCannotTakeIsTheStepsErrorNamingIt) {
  // The example's Info.plist as UTF-16 text, as some editors save it.
  std::string wide = "\xFF\xFE";
  for (char c : readFile(kExampleProject / "Marigold" / "Info.plist")) wide += std::string{c, '\0'};
  writeFile(infoPlist(), wide);
  const CommandResult result = run();
  EXPECT_THAT(result.out,
              StartsWith(running(kPlist) +
                         error(kPlist, "Cannot read ../Marigold/Info.plist: the property list is UTF-16 text, which "
                                       "cannot be read; save it as UTF-8") +
                         running(kAppLovin)));
  EXPECT_EQ(readFile(infoPlist()), wide);
}

TEST_F(CommandTest, RunFromAnotherFolderThanVantrelScriptsThePathsPointAtTheFiles) {
  // The project folder itself (the bundle named with a final "/"), and a folder deeper down.
  const std::pair<fs::path, std::string> layouts[] = {{".", "Marigold.xcodeproj/"},
                                                      {"Tools/Vantrel", "../../Marigold.xcodeproj"}};
  for (const auto& [folder, projectArgument] : layouts) {
    SCOPED_TRACE(folder.string());
    fs::remove_all(project());
    fs::copy(kExampleProject, project(), fs::copy_options::recursive);
    // Without INFOPLIST_FILE, so that a new Info.plist is made there too.
    editProject("\t\t\t\tINFOPLIST_FILE = Marigold/Info.plist;\n", "");
    const fs::path here = project() / folder;
    fs::create_directories(here);
    for (const auto& entry : fs::directory_iterator(scripts())) {
      fs::rename(entry.path(), here / entry.path().filename());
    }
    fs::remove(scripts());
    const CommandResult result = runFrom(here, {"-p", projectArgument, "-t", "Marigold"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(fs::exists(here / "VantrelSDK.xcframework"));
    expectPathsPointAtTheFiles(project() / "Marigold.xcodeproj", "Marigold");
    EXPECT_THAT(readFile(projectFile()), Not(HasSubstr("VantrelScripts")));
    EXPECT_THAT(readFile(projectFile()), HasSubstr("INFOPLIST_FILE = \"$(SRCROOT)/"));
  }
}

}  // namespace
}  // namespace outfitter_testing
