#pragma once

// What several command tests check on the project a run leaves, and the two-target project they
// run on.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PropertyListReader.hpp"
#include "Platform/UnicodeText.hpp"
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

inline const fs::path kHarbor = kExpected / "Harbor";

inline platform::PropertyList readPlist(const fs::path& path) { return platform::readPropertyList(readFile(path)); }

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
  fs::path harborBundle() const { return harbor() / "Harbor.xcodeproj"; }
  fs::path harborProjectFile() const { return harborBundle() / "project.pbxproj"; }

  CommandResult runTarget(const std::string& target) {
    return runFrom(harborScripts(), {"-p", "../Harbor.xcodeproj", "-t", target});
  }

  // Changes a file of the copied project (path below its folder): every occurrence of the text.
  void editHarbor(const fs::path& file, std::string_view from, std::string_view to) {
    writeFile(harbor() / file, replaced(readFile(harbor() / file), from, to));
  }
};

// Whether two paths name one place on a Mac's default disk: as many components, each pair one name
// there (letter case ignored, canonically equivalent texts equal).
inline bool samePlaceOnAMac(const platform::FilePath& one, const platform::FilePath& other) {
  const auto first = one.absolute().components();
  const auto second = other.absolute().components();
  if (first.size() != second.size()) return false;
  for (std::size_t index = 0; index < first.size(); ++index) {
    if (!platform::sameFileName(first[index], second[index])) return false;
  }
  return true;
}

// The file references of the project whose full path is the file, on a Mac's default disk.
inline int referencesTo(const fs::path& bundle, const fs::path& file) {
  const tessel::Tessel project(bundle.string());
  const platform::FilePath sourceRoot(bundle.parent_path().string());
  int count = 0;
  for (const auto& reference : project.pbxproj.objects()->fileReferences().objects()) {
    auto path = reference->fullPath(sourceRoot);
    count += path && samePlaceOnAMac(*path, platform::FilePath(file.string()));
  }
  return count;
}

// The build files of a target's phase, as the names of their files.
inline std::vector<std::string> phaseFileNames(const std::shared_ptr<tessel::PBXBuildPhase>& phase) {
  std::vector<std::string> names;
  if (!phase) return names;
  for (const auto& buildFile : phase->files().value_or(std::vector<std::shared_ptr<tessel::PBXBuildFile>>{})) {
    auto file = buildFile->file();
    names.push_back(file ? file->fileName().value_or("?") : "?");
  }
  return names;
}

// Both app targets of the Harbor project have everything the command adds, once: the files in the
// group "Vantrel", their build files, the run-script phase, and dSYM files in every configuration.
inline void expectBothHarborTargetsSetUp(const fs::path& bundle) {
  const tessel::Tessel project(bundle.string());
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
}

// Every file the project's "Vantrel" group and the run-script phase name, and the Info.plist the
// configurations name, is where the project says it is.
inline void expectPathsPointAtTheFiles(const fs::path& bundle, const std::string& target) {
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
  int scripts = 0;
  for (const auto& phase : phaseTarget->buildPhases()) {
    auto script = std::dynamic_pointer_cast<tessel::PBXShellScriptBuildPhase>(phase);
    if (!script) continue;
    ++scripts;
    std::string text = script->shellScript.value_or("");
    text = replaced(replaced(text, "\"", ""), "${SRCROOT}", bundle.parent_path().string());
    EXPECT_TRUE(fs::exists(text)) << text;
  }
  EXPECT_EQ(scripts, 1);
  // A setting the command wrote names the file from the project's folder, an app's own is relative.
  for (const auto& configuration : phaseTarget->buildConfigurationList()->buildConfigurations()) {
    const platform::PropertyList settings(configuration->buildSettings);
    std::string setting = *settings.find("INFOPLIST_FILE")->string();
    if (setting.starts_with("$(SRCROOT)/")) setting = setting.substr(11);
    EXPECT_TRUE(fs::exists(bundle.parent_path() / setting)) << setting;
  }
}

}  // namespace outfitter_testing
