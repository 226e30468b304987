// The command on the shapes real app projects have: Info.plists named in .xcconfig files or at the
// project level, several Info.plists, apps with lists of their own, two app targets, and a command
// run from another folder than VantrelScripts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Outfitter/ProjectChecks.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace lines;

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
