#include "Outfitter/Configurators/Configurator.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Outfitter/CustomError.hpp"
#include "Platform/FilePath.hpp"
#include "Platform/Terminal.hpp"
#include "Platform/UnicodeText.hpp"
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

// Where the element lies, in absolute form; none when its place cannot be worked out.
std::optional<platform::FilePath> placeOf(const tessel::PBXFileElement& element, const platform::FilePath& sourceRoot) {
  try {
    if (auto path = element.fullPath(sourceRoot)) return path->absolute();
  } catch (const platform::Error&) {
    // A reference whose groups cannot be followed lies nowhere the command can tell.
  }
  return std::nullopt;
}

// The name the element's file gets in the app: the last part of its path, or its name when it has
// no path.
std::optional<std::string> nameInApp(const tessel::PBXFileElement& element) {
  if (element.path) return tessel::lastPathPart(*element.path);
  return element.name;
}

}  // namespace

// The files the app target's resources phases copy, by the name each gets in the app, and the
// files given to the target since. Only the target's own phases count: another target's product
// is another bundle.
class Configurator::AppResources {
 public:
  explicit AppResources(const tessel::PBXTarget& target) {
    std::vector<std::shared_ptr<tessel::PBXBuildPhase>> phases;
    try {
      phases = target.buildPhases();
    } catch (const tessel::PBXObjectError&) {
      // A phase list that cannot be resolved copies nothing the command can see.
    }
    for (const auto& phase : phases) {
      if (!std::dynamic_pointer_cast<tessel::PBXResourcesBuildPhase>(phase)) continue;
      for (const auto& buildFile : phase->files().value_or(std::vector<std::shared_ptr<tessel::PBXBuildFile>>{})) {
        auto element = buildFile->file();
        if (!element) continue;
        if (auto name = nameInApp(*element)) add(std::move(*name), std::move(element));
      }
    }
  }

  // The copied file of that name; none when there is none. Names compare as the file system of
  // the app's bundle does, by canonical equivalence.
  std::shared_ptr<tessel::PBXFileElement> find(std::string_view name) const {
    for (const auto& [copiedName, element] : copied_) {
      if (platform::unicodeEqual(copiedName, name)) return element;
    }
    return nullptr;
  }

  void add(std::string name, std::shared_ptr<tessel::PBXFileElement> element) {
    copied_.emplace_back(std::move(name), std::move(element));
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<tessel::PBXFileElement>>> copied_;
};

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

std::shared_ptr<tessel::PBXFileReference> Configurator::findReference(const platform::FilePath& path,
                                                                    const tessel::Tessel& project) const {
  const platform::FilePath sourceRoot = platform::FilePath(projectPath_).parent();
  const std::string name = path.lastComponent();
  const auto table = project.pbxproj.objects()->fileReferences();
  for (const auto& [identifier, reference] : table) {
    // A reference's full path ends in its own path's last part, so only those that end in the file's
    // name are worth the climb through their groups.
    if (!reference.path || platform::FilePath(*reference.path).normalized().lastComponent() != name) continue;
    if (placeOf(reference, sourceRoot) == path) return table.find(identifier);
  }
  return nullptr;
}

std::vector<std::shared_ptr<tessel::PBXFileReference>> Configurator::addFiles(const std::vector<File>& files,
                                                                              tessel::Tessel& project) const {
  return addFiles(files, project, nullptr);
}

void Configurator::addResourceFiles(const std::vector<File>& files, tessel::Tessel& project) const {
  // A project without main group is reported as such before an unknown target, as addFiles alone
  // would report it.
  mainGroup(project);
  AppResources resources(*getTarget(appTarget_, project));
  addResourcesBuildPhase(addFiles(files, project, &resources), project);
}

std::vector<std::shared_ptr<tessel::PBXFileReference>> Configurator::addFiles(const std::vector<File>& files,
                                                                              tessel::Tessel& project,
                                                                              AppResources* resources) const {
  auto main = mainGroup(project);
  auto store = project.pbxproj.objects();
  const platform::FilePath sourceRoot = platform::FilePath(projectPath_).parent();

  std::vector<std::shared_ptr<tessel::PBXFileReference>> references;
  std::vector<std::shared_ptr<tessel::PBXFileReference>> added;
  for (const File& file : files) {
    std::shared_ptr<tessel::PBXFileReference> known;
    std::string name;
    if (resources) {
      // Xcode refuses to build a target that copies two files of one name into the app.
      name = tessel::lastPathPart(file.path).value_or(file.name);
      const platform::FilePath place = (sourceRoot + file.path).absolute();
      if (auto copied = resources->find(name)) {
        // The reference made for this file by an earlier run counts as the file wherever its group
        // was moved to.
        const auto copiedPlace = placeOf(*copied, sourceRoot);
        const bool same = copiedPlace == place || (copied->name == file.name && copied->path == file.path);
        if (!same) {
          const std::string where = copiedPlace ? copiedPlace->relative(sourceRoot).string()
                                                : copied->path.value_or(copied->name.value_or(name));
          writeNotice("ℹ️  " + name + " is already in the app: " + where);
          writeNotice("ℹ️  Contact our team to find out what to do.");
        }
        continue;
      }
      known = findReference(place, project);
    }
    if (!known) {
      const auto table = store->fileReferences();
      for (const auto& [identifier, reference] : table) {
        if (reference.name && *reference.name == file.name) {
          known = table.find(identifier);
          break;
        }
      }
    }
    if (!known) {
      known = tessel::PBXObject::create<tessel::PBXFileReference>(tessel::PBXSourceTree::group(), file.name, file.path);
      store->add(known);
      added.push_back(known);
    }
    if (resources) resources->add(name, known);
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
