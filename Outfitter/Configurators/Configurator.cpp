#include "Outfitter/Configurators/Configurator.hpp"

#include <utility>

#include "Outfitter/CustomError.hpp"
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

std::shared_ptr<tessel::PBXGroup> mainGroup(const tessel::Tessel& project) {
  try {
    if (auto group = project.pbxproj.rootGroup()) return group;
  } catch (const tessel::PBXObjectError&) {
    // A main group that cannot be resolved is as good as none.
  }
  throw CustomError::noMainGroup();
}

}  // namespace

const File File::xcframework{"VantrelSDK.xcframework", "VantrelScripts/VantrelSDK.xcframework"};

// The script path is quoted so that a project in a folder whose path holds spaces still builds.
const ShellScript ShellScript::crashlitycs{
    "Crashlytics",
    "\"${SRCROOT}/VantrelScripts/Crashlytics/run\"",
    {"${DWARF_DSYM_FOLDER_PATH}/${DWARF_DSYM_FILE_NAME}/Contents/Resources/DWARF/${TARGET_NAME}",
     "$(SRCROOT)/$(BUILT_PRODUCTS_DIR)/$(INFOPLIST_PATH)"},
};

void writeNotice(std::string_view text) { platform::writeLine(platform::colored(text, kNoticeColor)); }

std::shared_ptr<tessel::PBXTarget> Configurator::getTarget(const std::string& name,
                                                           const tessel::Tessel& project) const {
  auto targets = project.pbxproj.targets(name);
  if (targets.empty()) throw CustomError::unknownTarget(name);
  return targets.front();
}

std::vector<std::shared_ptr<tessel::PBXFileReference>> Configurator::addFiles(const std::vector<File>& files,
                                                                              tessel::Tessel& project) const {
  auto main = mainGroup(project);
  auto store = project.pbxproj.objects();

  std::vector<std::shared_ptr<tessel::PBXFileReference>> added;
  for (const File& file : files) {
    bool known = false;
    for (const auto& [identifier, reference] : store->fileReferences()) {
      if (reference.name && *reference.name == file.name) {
        known = true;
        break;
      }
    }
    if (known) continue;
    auto reference = tessel::PBXObject::create<tessel::PBXFileReference>(tessel::PBXSourceTree::group(), file.name,
                                                                          file.path);
    store->add(reference);
    added.push_back(std::move(reference));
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
  return added;
}

void Configurator::addBuildPhase(const std::shared_ptr<tessel::PBXBuildPhase>& phase,
                                 const std::vector<std::shared_ptr<tessel::PBXFileReference>>& fileReferences,
                                 tessel::Tessel& project) const {
  // A phase without a file list is left as it is. The build files join the store as well as the
  // list, so that every later save of this bundle still writes them.
  if (phase->fileReferences) {
    auto store = project.pbxproj.objects();
    for (const auto& reference : fileReferences) {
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
