// The command on the shapes real app projects have: Info.plists named in .xcconfig files or at the
// project level, several Info.plists, apps with lists of their own, two app targets, and a command
// run from another folder than VantrelScripts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/PropertyListReader.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "tests/Outfitter/CommandHarness.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace lines;

const fs::path kHarbor = kExpected / "Harbor";

platform::PropertyList readPlist(const fs::path& path) { return platform::readPropertyList(readFile(path)); }

// Two app targets, "Harbor" (its Info.plist named only in Config/Harbor.xcconfig, through the
// file it includes) and "HarborMac" (one Info.plist named by its Debug configuration, the other
// by the project's Release configuration), beside the example's VantrelScripts folder.
class HarborTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    freshHarbor();
  }

  void freshHarbor() {
    fs::remove_all(harbor());
    fs::copy(kHarbor, harbor(), fs::copy_options::recursive);
    fs::copy(kExampleProject / "VantrelScripts", harborScripts(), fs::copy_options::recursive);
  }

  fs::path harbor() const { return root_ / "Harbor"; }
  fs::path harborScripts() const { return harbor() / "VantrelScripts"; }
  fs::path harborProjectFile() const { return harbor() / "Harbor.xcodeproj" / "project.pbxproj"; }

  CommandResult runTarget(const std::string& target) {
    return runFrom(harborScripts(), {"-p", "../Harbor.xcodeproj", "-t", target});
  }
};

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

// The build files of a target's phase, as the names of their files.
std::vector<std::string> phaseFileNames(const std::shared_ptr<tessel::PBXBuildPhase>& phase) {
  std::vector<std::string> names;
  if (!phase) return names;
  for (const auto& buildFile : phase->files().value_or(std::vector<std::shared_ptr<tessel::PBXBuildFile>>{})) {
    auto file = buildFile->file();
    names.push_back(file ? file->fileName().value_or("?") : "?");
  }
  return names;
}

TEST_F(HarborTest, TwoAppTargetsSetUpOneAfterTheOtherAreBothFullySetUp) {
  for (const char* target : {"Harbor", "HarborMac"}) {
    const CommandResult result = runTarget(target);
    EXPECT_EQ(result.status, 0) << target << "\n" << result.out;
  }
  const tessel::Tessel project((harbor() / "Harbor.xcodeproj").string());
  auto vantrel = project.pbxproj.rootGroup()->group("Vantrel");
  ASSERT_TRUE(vantrel);
  std::vector<std::string> names;
  for (const auto& child : vantrel->children()) names.push_back(child->fileName().value_or("?"));
  const std::vector<std::string> files = {"VantrelSDK.xcframework", "VantrelKeys.json", "GoogleService",
                                          "onboarding.json", "purchase.json"};
  EXPECT_EQ(names, files);
  EXPECT_EQ(project.pbxproj.objects()->fileReferences().size(), 4u + files.size());

  for (const char* name : {"Harbor", "HarborMac"}) {
    SCOPED_TRACE(name);
    auto target = project.pbxproj.targets(name).at(0);
    EXPECT_EQ(phaseFileNames(target->frameworksBuildPhase()), std::vector<std::string>{"VantrelSDK.xcframework"});
    EXPECT_EQ(phaseFileNames(target->resourcesBuildPhase()),
              (std::vector<std::string>{"VantrelKeys.json", "GoogleService", "onboarding.json", "purchase.json"}));
    int crashlytics = 0;
    for (const auto& phase : target->buildPhases()) crashlytics += phase->displayName() == "Crashlytics";
    EXPECT_EQ(crashlytics, 1);
    for (const auto& configuration : target->buildConfigurationList()->buildConfigurations()) {
      EXPECT_EQ(*platform::PropertyList(configuration->buildSettings).find("DEBUG_INFORMATION_FORMAT"),
                platform::PropertyList("dwarf-with-dsym"));
    }
  }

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

// Every file the project's "Vantrel" group and the run-script phase name, and the Info.plist the
// configurations name, is where the project says it is.
void expectPathsPointAtTheFiles(const fs::path& bundle, const std::string& target) {
  const tessel::Tessel project(bundle.string());
  const platform::FilePath sourceRoot(bundle.parent_path().string());
  auto vantrel = project.pbxproj.rootGroup()->group("Vantrel");
  ASSERT_TRUE(vantrel);
  EXPECT_EQ(vantrel->children().size(), 5u);
  for (const auto& child : vantrel->children()) {
    auto path = child->fullPath(sourceRoot);
    ASSERT_TRUE(path);
    EXPECT_TRUE(fs::exists(path->string())) << path->string();
  }
  auto main = project.pbxproj.rootGroup();
  for (const auto& child : main->children()) {
    if (child->fileName() != "Info.plist") continue;
    auto path = child->fullPath(sourceRoot);
    ASSERT_TRUE(path);
    EXPECT_TRUE(fs::exists(path->string())) << path->string();
  }
  auto phaseTarget = project.pbxproj.targets(target).at(0);
  for (const auto& phase : phaseTarget->buildPhases()) {
    auto script = std::dynamic_pointer_cast<tessel::PBXShellScriptBuildPhase>(phase);
    if (!script) continue;
    std::string text = script->shellScript.value_or("");
    text = replaced(replaced(text, "\"", ""), "${SRCROOT}", bundle.parent_path().string());
    EXPECT_TRUE(fs::exists(text)) << text;
  }
  for (const auto& configuration : phaseTarget->buildConfigurationList()->buildConfigurations()) {
    const platform::PropertyList settings(configuration->buildSettings);
    const std::string setting = *settings.find("INFOPLIST_FILE")->string();
    ASSERT_TRUE(setting.starts_with("$(SRCROOT)/")) << setting;
    EXPECT_TRUE(fs::exists(bundle.parent_path() / setting.substr(11))) << setting;
  }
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
  }
}

}  // namespace
}  // namespace outfitter_testing
