#include "Outfitter/Configurators/PlistConfigurator.hpp"

#include <array>
#include <string_view>

#include "Outfitter/CustomError.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace outfitter {

namespace {

constexpr const char* kNewValuesPath = "./plists/NewPlistValues.plist";
constexpr const char* kIdentifiersPath = "./plists/SKAdNetworkIdentifier.plist";
constexpr const char* kInfoPlistSetting = "INFOPLIST_FILE";
constexpr const char* kInfoPlistName = "Info.plist";

// The build-setting references that stand for the folder holding the .xcodeproj.
constexpr std::array<std::string_view, 4> kSourceRootVariables = {"$(SRCROOT)", "${SRCROOT}", "$(PROJECT_DIR)",
                                                                  "${PROJECT_DIR}"};

// The dictionary at the top of a property-list file; none when the file cannot be read, is no
// property list, or holds something else at its top.
std::optional<platform::PlistDictionary> readDictionary(const platform::FilePath& path) {
  try {
    platform::PropertyList list = platform::readPropertyList(path.read());
    if (auto dictionary = list.dictionary()) return std::move(*dictionary);
  } catch (const std::exception&) {
    // Unreadable or malformed: the caller says which error that is.
  }
  return std::nullopt;
}

platform::PlistDictionary readLocalList(const char* path) {
  auto dictionary = readDictionary(path);
  if (!dictionary) throw CustomError::missingLocalPlistData();
  return std::move(*dictionary);
}

// Adds the entries whose keys the target does not hold yet; what it holds keeps its value.
void mergeMissing(platform::PlistDictionary& target, const platform::PlistDictionary& source) {
  for (const auto& entry : source) {
    bool present = false;
    for (const auto& existing : target) {
      if (existing.first == entry.first) {
        present = true;
        break;
      }
    }
    if (!present) target.push_back(entry);
  }
}

void writeInfoPlist(const platform::FilePath& path, const platform::PlistDictionary& values) {
  try {
    platform::writeFileAtomically(path, platform::writeXMLPropertyList(platform::PropertyList(values)));
  } catch (const std::exception&) {
    throw CustomError::unableToWritePlist();
  }
}

void setBuildSetting(tessel::XCBuildConfiguration& configuration, const std::string& key,
                     const platform::PropertyList& value) {
  for (auto& entry : configuration.buildSettings) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  configuration.buildSettings.emplace_back(key, value);
}

// Where an INFOPLIST_FILE value points: a relative path and one that starts with a source-root
// variable are taken from the folder that holds the .xcodeproj, an absolute path as it is.
platform::FilePath resolveAgainstSourceRoot(std::string_view value, const platform::FilePath& sourceRoot) {
  for (std::string_view variable : kSourceRootVariables) {
    if (!value.starts_with(variable)) continue;
    std::string_view rest = value.substr(variable.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return rest.empty() ? sourceRoot : sourceRoot + rest;
  }
  return sourceRoot + platform::FilePath(value);
}

}  // namespace

std::optional<platform::FilePath> PlistConfigurator::getInfoPlistPath(
    const std::vector<std::shared_ptr<tessel::XCBuildConfiguration>>& configurations) const {
  const platform::FilePath sourceRoot = platform::FilePath(projectPath()).parent();
  for (const auto& configuration : configurations) {
    for (const auto& [key, value] : configuration->buildSettings) {
      if (key != kInfoPlistSetting) continue;
      const std::string* text = value.string();
      if (text && !text->empty()) return resolveAgainstSourceRoot(*text, sourceRoot);
    }
  }
  return std::nullopt;
}

bool PlistConfigurator::run() {
  tessel::Tessel project(projectPath());
  auto target = getTarget(appTarget(), project);
  platform::PlistDictionary newValues = readLocalList(kNewValuesPath);
  platform::PlistDictionary identifiers = readLocalList(kIdentifiersPath);

  auto list = target->buildConfigurationList();
  if (!list) throw CustomError::noBuildConfig();
  auto configurations = list->buildConfigurations();
  if (configurations.empty()) throw CustomError::noBuildConfig();

  if (auto path = getInfoPlistPath(configurations)) {
    auto infoPlist = readDictionary(*path);
    if (!infoPlist) throw CustomError::plistNotFound();
    mergeMissing(*infoPlist, newValues);
    mergeMissing(*infoPlist, identifiers);
    writeInfoPlist(*path, *infoPlist);
    return true;
  }

  const platform::FilePath infoPlistPath = platform::FilePath(kInfoPlistName).absolute();
  for (const auto& configuration : configurations) {
    setBuildSetting(*configuration, kInfoPlistSetting, infoPlistPath.string());
  }
  mergeMissing(newValues, identifiers);
  writeInfoPlist(kInfoPlistName, newValues);
  addFile(kInfoPlistName, infoPlistPath.string(), project);
  return true;
}

void PlistConfigurator::addFile(const std::string& name, const std::string& path, tessel::Tessel& project) const {
  auto reference = tessel::PBXObject::create<tessel::PBXFileReference>(tessel::PBXSourceTree::absolute(), name, path);
  project.pbxproj.add(reference);
  std::shared_ptr<tessel::PBXGroup> main;
  try {
    main = project.pbxproj.rootGroup();
  } catch (const tessel::PBXObjectError&) {
    // Reported below as a project without main group.
  }
  if (!main) throw CustomError::noMainGroup();
  main->childrenReferences.push_back(reference->reference());
  reference->parent = main;
  // The Info.plist is not copied as a resource: Xcode refuses to build a target that does.
  save(project);
}

}  // namespace outfitter
