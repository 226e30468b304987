#include "Outfitter/Configurators/Configurator.hpp"

#include <algorithm>
#include <cstddef>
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

// Whether two paths in the same form (both absolute, or both normalised from one folder) name one
// place on a Mac's default disk, which ignores letter case and takes canonically equivalent names
// as one: as many components, each pair one name there.
bool samePlace(const platform::FilePath& one, const platform::FilePath& other) {
  if (one == other) return true;
  const auto first = one.components();
  const auto second = other.components();
  if (first.size() != second.size()) return false;
  for (std::size_t index = 0; index < first.size(); ++index) {
    if (!platform::sameFileName(first[index], second[index])) return false;
  }
  return true;
}

// The name the element's file gets in the app: the last part of its path, or its name when it has
// no path.
std::optional<std::string> nameInApp(const tessel::PBXFileElement& element) {
  if (element.path) return tessel::lastPathPart(*element.path);
  return element.name;
}

// How a notice names the place of a file of the project, so that the developer can find it: by its
// path from the project's folder when its groups lead to that folder (through the main group or
// the source root), as it is when an absolute path places it, and otherwise as Xcode's build
// settings write such a place: the source tree as a reference, then the paths of its groups and
// its own as written ("$(BUILT_PRODUCTS_DIR)/../DerivedSources/GoogleService-Info.plist"). A file
// whose groups cannot be followed is named by its own path, or else by `name`.
std::string placeInNotice(const tessel::PBXFileElement& element, const platform::FilePath& sourceRoot,
                          const std::string& name) {
  // The element and the groups that hold it, up to the first whose place is not its holder's.
  std::vector<std::shared_ptr<const tessel::PBXFileElement>> holders;
  std::vector<const tessel::PBXFileElement*> chain{&element};
  while (chain.back()->sourceTree && chain.back()->sourceTree->kind() == tessel::PBXSourceTree::Case::group) {
    auto holder = chain.back()->parent.lock();
    if (!holder || std::find(chain.begin(), chain.end(), holder.get()) != chain.end()) break;
    chain.push_back(holder.get());
    holders.push_back(std::move(holder));
  }
  using Case = tessel::PBXSourceTree::Case;
  const auto& tree = chain.back()->sourceTree;
  const Case root = tree ? tree->kind() : Case::none;
  if (root == Case::group || root == Case::sourceRoot || root == Case::absolute) {
    if (auto place = placeOf(element, sourceRoot)) {
      return root == Case::absolute ? place->string() : place->relative(sourceRoot).string();
    }
  } else if (root != Case::none && !tree->description().empty()) {
    std::string written = "$(" + tree->description() + ")";
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
      if ((*at)->path && !(*at)->path->empty()) written += "/" + *(*at)->path;
    }
    return written;
  }
  return element.path.value_or(element.name.value_or(name));
}

}  // namespace

// The files the app target's resources (or frameworks) phases copy into the app (or link), by the
// name each gets in the app, and the files given to the target since. Only the target's own phases
// count: another target's product is another bundle. Names compare as a Mac's default disk does,
// which is where the app is built: two names that differ only in letter case, or are canonically
// equivalent, land on one file of the app.
class Configurator::AppFiles {
 public:
  AppFiles(const tessel::PBXTarget& target, AppPhase kind) {
    for (const auto& phase : target.buildPhases()) {
      const bool counted = kind == AppPhase::resources
                               ? std::dynamic_pointer_cast<tessel::PBXResourcesBuildPhase>(phase) != nullptr
                               : std::dynamic_pointer_cast<tessel::PBXFrameworksBuildPhase>(phase) != nullptr;
      if (!counted) continue;
      for (const auto& buildFile : phase->files().value_or(std::vector<std::shared_ptr<tessel::PBXBuildFile>>{})) {
        auto element = buildFile->file();
        if (!element) continue;
        if (auto name = nameInApp(*element)) add(*name, std::move(element));
      }
    }
  }

  // The file of that name in the app; none when there is none.
  std::shared_ptr<tessel::PBXFileElement> find(std::string_view name) const {
    const std::string key = platform::fileNameKey(name);
    for (const auto& [copiedKey, element] : files_) {
      if (copiedKey == key) return element;
    }
    return nullptr;
  }

  void add(std::string_view name, std::shared_ptr<tessel::PBXFileElement> element) {
    files_.emplace_back(platform::fileNameKey(name), std::move(element));
  }

 private:
  // By the key of each name.
  std::vector<std::pair<std::string, std::shared_ptr<tessel::PBXFileElement>>> files_;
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
  const std::string key = platform::fileNameKey(path.lastComponent());
  const auto table = project.pbxproj.objects()->fileReferences();
  for (const auto& [identifier, reference] : table) {
    // A reference's full path ends in its own path's last part, so only those that end in the file's
    // name are worth the climb through their groups.
    if (!reference.path) continue;
    if (platform::fileNameKey(platform::FilePath(*reference.path).normalized().lastComponent()) != key) continue;
    const auto place = placeOf(reference, sourceRoot);
    if (place && samePlace(*place, path)) return table.find(identifier);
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
  AppFiles resources(*getTarget(appTarget_, project), AppPhase::resources);
  addResourcesBuildPhase(addFiles(files, project, &resources), project);
}

void Configurator::addFrameworkFiles(const std::vector<File>& files, tessel::Tessel& project) const {
  mainGroup(project);
  AppFiles frameworks(*getTarget(appTarget_, project), AppPhase::frameworks);
  addFrameworksBuildPhase(addFiles(files, project, &frameworks), project);
}

std::vector<std::shared_ptr<tessel::PBXFileReference>> Configurator::addFiles(const std::vector<File>& files,
                                                                              tessel::Tessel& project,
                                                                              AppFiles* inApp) const {
  auto main = mainGroup(project);
  auto store = project.pbxproj.objects();
  const platform::FilePath sourceRoot = platform::FilePath(projectPath_).parent();

  std::vector<std::shared_ptr<tessel::PBXFileReference>> references;
  std::vector<std::shared_ptr<tessel::PBXFileReference>> added;
  for (const File& file : files) {
    std::shared_ptr<tessel::PBXFileReference> known;
    std::string name;
    if (inApp) {
      // Xcode refuses to build a target that copies two files of one name into the app, or links
      // two frameworks that make one product.
      name = tessel::lastPathPart(file.path).value_or(file.name);
      const platform::FilePath place = (sourceRoot + file.path).absolute();
      if (auto there = inApp->find(name)) {
        // The reference made for this file by an earlier run counts as the file wherever its group
        // was moved to.
        const auto therePlace = placeOf(*there, sourceRoot);
        const bool same = (therePlace && samePlace(*therePlace, place)) ||
                          (there->name == file.name && there->path &&
                           samePlace(platform::FilePath(*there->path).normalized(),
                                     platform::FilePath(file.path).normalized()));
        if (!same) {
          writeNotice("ℹ️  " + name + " is already in the app: " + placeInNotice(*there, sourceRoot, name));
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
    if (inApp) inApp->add(name, known);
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
