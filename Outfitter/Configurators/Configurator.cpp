#include "Outfitter/Configurators/Configurator.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Outfitter/CustomError.hpp"
#include "Platform/FilePath.hpp"
#include "Platform/Terminal.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace outfitter {

namespace {

constexpr int kNoticeColor = 39;
constexpr const char* kGroupName = "Vantrel";
constexpr const char* kCrashlyticsScript = "Crashlytics/run";

std::shared_ptr<tessel::PBXGroup> mainGroup(const tessel::Tessel& project) {
  try {
    if (auto group = project.pbxproj.rootGroup()) return group;
  } catch (const tessel::PBXObjectError&) {
    // A main group that cannot be resolved is as good as none.
  }
  throw CustomError::noMainGroup();
}

// True when one of the phase's build files is for the file reference.
bool holdsBuildFileFor(const tessel::PBXBuildPhase& phase, const tessel::PBXFileReference& file) {
  if (!phase.fileReferences) return false;
  const std::string_view identifier = file.reference()->value();
  for (const auto& buildFileReference : *phase.fileReferences) {
    auto buildFile = buildFileReference->getObject<tessel::PBXBuildFile>();
    if (buildFile && buildFile->fileReference && buildFile->fileReference->value() == identifier) return true;
  }
  return false;
}

}  // namespace

std::string inScriptsFolder(std::string_view scriptsFolder, std::string_view name) {
  if (scriptsFolder.empty() || scriptsFolder == ".") return std::string(name);
  return std::string(scriptsFolder) + "/" + std::string(name);
}

File File::xcframework(std::string_view scriptsFolder) {
  return {"VantrelSDK.xcframework", inScriptsFolder(scriptsFolder, "VantrelSDK.xcframework")};
}

// The script path is quoted so that a project in a folder whose path holds spaces still builds.
ShellScript ShellScript::crashlitycs(std::string_view scriptsFolder) {
  return {
      "Crashlytics",
      "\"${SRCROOT}/" + inScriptsFolder(scriptsFolder, kCrashlyticsScript) + "\"",
      {"${DWARF_DSYM_FOLDER_PATH}/${DWARF_DSYM_FILE_NAME}/Contents/Resources/DWARF/${TARGET_NAME}",
       "$(SRCROOT)/$(BUILT_PRODUCTS_DIR)/$(INFOPLIST_PATH)"},
  };
}

void writeNotice(std::string_view text) { platform::writeLine(platform::colored(text, kNoticeColor)); }

std::shared_ptr<tessel::PBXTarget> Configurator::getTarget(const std::string& name,
                                                           const tessel::Tessel& project) const {
  auto targets = project.pbxproj.targets(name);
  if (targets.empty()) throw CustomError::unknownTarget(name);
  return targets.front();
}

void Configurator::requireScriptsFolder() const {
  if (platform::FilePath(kCrashlyticsScript).exists()) return;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  throw CustomError::crashlyticsScriptNotFound(kCrashlyticsScript, error ? std::string(".") : here.string());
}

std::string Configurator::scriptsFolder() const {
  // Through the real paths, so that a link on the way to either folder does not add a detour.
  namespace fs = std::filesystem;
  const fs::path projectFolder = platform::FilePath(projectPath_).absolute().parent().string();
  std::error_code error;
  fs::path there = fs::weakly_canonical(projectFolder, error);
  if (error) there = projectFolder;
  fs::path here = fs::weakly_canonical(fs::current_path(), error);
  if (error) here = fs::current_path();
  return platform::FilePath(here.string()).relative(platform::FilePath(there.string())).string();
}

std::vector<std::shared_ptr<tessel::PBXFileReference>> Configurator::addFiles(const std::vector<File>& files,
                                                                              tessel::Tessel& project) const {
  auto main = mainGroup(project);
  auto store = project.pbxproj.objects();

  std::vector<std::shared_ptr<tessel::PBXFileReference>> references;
  std::vector<std::shared_ptr<tessel::PBXFileReference>> added;
  for (const File& file : files) {
    std::shared_ptr<tessel::PBXFileReference> known;
    const auto table = store->fileReferences();
    for (const auto& [identifier, reference] : table) {
      if (reference.name && *reference.name == file.name) {
        known = table.find(identifier);
        break;
      }
    }
    if (!known) {
      known = tessel::PBXObject::create<tessel::PBXFileReference>(tessel::PBXSourceTree::group(), file.name, file.path);
      store->add(known);
      added.push_back(known);
    }
    if (std::find(references.begin(), references.end(), known) == references.end()) references.push_back(known);
  }

  auto group = main->group(kGroupName);
  const bool created = !group;
  if (created) group = tessel::PBXObject::create<tessel::PBXGroup>(tessel::PBXSourceTree::sourceRoot(), kGroupName, "./");
  for (const auto& reference : added) {
    group->childrenReferences.push_back(reference->reference());
    reference->parent = group;
  }
  store->add(group);
  if (created) {
    main->childrenReferences.push_back(group->reference());
    group->parent = main;
  }
  return references;
}

void Configurator::addBuildPhase(const std::shared_ptr<tessel::PBXBuildPhase>& phase,
                                 const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                                 tessel::Tessel& project) const {
  // A phase without a file list is left as it is. The build files join the store as well as the
  // list, so that every later save of this bundle still writes them.
  if (phase->fileReferences) {
    auto store = project.pbxproj.objects();
    for (const auto& reference : fileReferences) {
      if (holdsBuildFileFor(*phase, *reference)) continue;
      auto buildFile = tessel::PBXObject::create<tessel::PBXBuildFile>(reference);
      buildFile->buildPhase = phase;
      store->add(buildFile);
      phase->fileReferences->push_back(buildFile->reference());
    }
  }
  save(project);
}

void Configurator::addResourcesBuildPhase(const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                                          tessel::Tessel& project) const {
  auto target = getTarget(appTarget_, project);
  std::shared_ptr<tessel::PBXResourcesBuildPhase> phase;
  try {
    phase = target->resourcesBuildPhase();
  } catch (const tessel::PBXObjectError&) {
    // A phase list that cannot be resolved has no resources phase to offer.
  }
  if (phase) return addBuildPhase(phase, fileReferences, project);
  platform::writeLine("Resources Build Phase not found");
  save(project);
}

void Configurator::addFrameworksBuildPhase(const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                                           tessel::Tessel& project) const {
  auto target = getTarget(appTarget_, project);
  std::shared_ptr<tessel::PBXFrameworksBuildPhase> phase;
  try {
    phase = target->frameworksBuildPhase();
  } catch (const tessel::PBXObjectError&) {
    // As for the resources phase.
  }
  if (phase) return addBuildPhase(phase, fileReferences, project);
  platform::writeLine("Frameworks Build Phase not found");
  save(project);
}

void Configurator::addRunScriptPhase(tessel::Tessel& project, const ShellScript& shellScript) const {
  auto target = getTarget(appTarget_, project);
  for (const auto& phase : target->buildPhases()) {
    if (phase->displayName() == shellScript.name) return;
  }
  auto phase = tessel::PBXObject::create<tessel::PBXShellScriptBuildPhase>(
      shellScript.name, shellScript.inputPaths, std::vector<std::string>{}, std::nullopt, std::nullopt, "/bin/sh",
      shellScript.script, tessel::PBXBuildPhase::defaultBuildActionMask, false, true, false, std::nullopt);
  project.pbxproj.add(phase);
  target->buildPhaseReferences.push_back(phase->reference());
  save(project);
}

void Configurator::save(tessel::Tessel& project) const { project.writePathString(projectPath_, true); }

}  // namespace outfitter
