#include "Outfitter/Configurators/PlistConfigurator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "Outfitter/CustomError.hpp"
#include "Outfitter/UnreadableFileError.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/XCConfigError.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "Tessel/Utils/XCConfig.hpp"

namespace outfitter {

namespace {

constexpr const char* kNewValuesPath = "./plists/NewPlistValues.plist";
constexpr const char* kIdentifiersPath = "./plists/SKAdNetworkIdentifier.plist";
constexpr const char* kInfoPlistSetting = "INFOPLIST_FILE";
constexpr const char* kInfoPlistName = "Info.plist";

// The build-setting names that stand for the folder holding the .xcodeproj.
constexpr std::array<std::string_view, 3> kSourceRootNames = {"SRCROOT", "SOURCE_ROOT", "PROJECT_DIR"};

// The name of the wide encoding the bytes are in, when they are UTF-16 or UTF-32 text (with or
// without a byte-order mark); none otherwise.
const char* wideTextEncoding(std::string_view bytes) {
  auto zero = [&](std::size_t at) { return at < bytes.size() && bytes[at] == '\0'; };
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)) ||
      (zero(1) && zero(2) && zero(3)) || (zero(0) && zero(1) && zero(2))) {
    return "UTF-32";
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || zero(0) || zero(1)) return "UTF-16";
  return nullptr;
}

// The dictionary at the top of a property-list file; none when there is no file, when it is no
// property list, or when it holds something else at its top (the caller says which error that
// is). A file that is there but cannot be read, or that holds a property list the reader does not
// take, is an error that names the file.
std::optional<platform::PlistDictionary> readDictionary(const platform::FilePath& path) {
  if (!path.exists()) return std::nullopt;
  const std::string bytes = path.read();
  if (const char* encoding = wideTextEncoding(bytes)) {
    throw UnreadableFileError(path.string(), std::string("the property list is ") + encoding +
                                                 " text, which cannot be read; save it as UTF-8");
  }
  try {
    platform::PropertyList list = platform::readPropertyList(bytes);
    if (auto dictionary = list.dictionary()) return std::move(*dictionary);
  } catch (const platform::PropertyListError& error) {
    // A list beyond the reader's limits may well be a property list: say so, not "not found".
    using Case = platform::PropertyListError::Case;
    if (error.errorCase() == Case::tooDeep || error.errorCase() == Case::tooLarge) {
      throw UnreadableFileError(path.string(), error.description());
    }
  }
  return std::nullopt;
}

platform::PlistDictionary readLocalList(const char* path) {
  auto dictionary = readDictionary(path);
  if (!dictionary) throw CustomError::missingLocalPlistData();
  return std::move(*dictionary);
}

platform::PropertyList* find(platform::PlistDictionary& dictionary, const std::string& key) {
  for (auto& entry : dictionary) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

// Adds the entries whose keys the target does not hold yet. A key it holds keeps its value, except
// that when both values are arrays the source's entries that the target's array lacks (equal by
// value) are appended to it, so that lists the app already has are completed. True when anything
// was added.
bool mergeMissing(platform::PlistDictionary& target, const platform::PlistDictionary& source) {
  bool changed = false;
  for (const auto& [key, value] : source) {
    platform::PropertyList* existing = find(target, key);
    if (!existing) {
      target.emplace_back(key, value);
      changed = true;
      continue;
    }
    platform::PlistArray* items = existing->array();
    const platform::PlistArray* additions = value.array();
    if (!items || !additions) continue;
    for (const auto& addition : *additions) {
      bool present = false;
      for (const auto& item : *items) {
        if (item == addition) {
          present = true;
          break;
        }
      }
      if (present) continue;
      items->push_back(addition);
      changed = true;
    }
  }
  return changed;
}

void writeInfoPlist(const platform::FilePath& path, const platform::PlistDictionary& values) {
  try {
    const std::string bytes = platform::writeXMLPropertyList(platform::PropertyList(values));
    if (tessel::fileHolds(path, bytes)) return;
    platform::writeFileAtomically(path, bytes);
  } catch (const std::exception&) {
    throw CustomError::unableToWritePlist();
  }
}

void setBuildSetting(tessel::XCBuildConfiguration& configuration, const std::string& key,
                     const platform::PropertyList& value) {
  if (platform::PropertyList* existing = find(configuration.buildSettings, key)) {
    *existing = value;
    return;
  }
  configuration.buildSettings.emplace_back(key, value);
}

bool isConditionalForm(std::string_view key) {
  return key.size() > std::strlen(kInfoPlistSetting) && key.starts_with(kInfoPlistSetting) &&
         key[std::strlen(kInfoPlistSetting)] == '[';
}

bool isInfoPlistKey(std::string_view key) { return key == kInfoPlistSetting || isConditionalForm(key); }

// Notes the value of INFOPLIST_FILE or of one of its conditional forms.
void record(PlistConfigurator::LevelSetting& setting, const std::string& key, std::string value) {
  if (key == kInfoPlistSetting) {
    setting.value = std::move(value);
  } else {
    setting.conditions.emplace_back(key, std::move(value));
  }
}

// What a configuration's own settings say; a value that is no text counts as the empty text.
PlistConfigurator::LevelSetting ownSetting(const platform::PlistDictionary& buildSettings) {
  PlistConfigurator::LevelSetting setting;
  for (const auto& [key, value] : buildSettings) {
    if (!isInfoPlistKey(key)) continue;
    const std::string* text = value.string();
    record(setting, key, text ? *text : std::string());
  }
  return setting;
}

// What a build setting's references stand for while the Info.plist is looked for.
struct SettingContext {
  std::string targetName;
  std::string projectName;
  // The folder holding the .xcodeproj: as the command reaches it, and absolute.
  platform::FilePath sourceRoot;
  std::string absoluteSourceRoot;
};

// Where an INFOPLIST_FILE value points. The references Xcode always defines for a target are
// expanded wherever they stand, in both "$(NAME)" and "${NAME}" forms; a relative result is taken
// from the folder that holds the .xcodeproj, an absolute one as it is. A value that starts with a
// source-root reference keeps the path the command reaches that folder by, so that messages name
// the files as the user reaches them. CustomError::unresolvedInfoPlistSetting when any other
// reference is left.
platform::FilePath resolveInfoPlistSetting(std::string_view value, const std::string& configurationName,
                                           const SettingContext& context) {
  auto unresolved = [&] { return CustomError::unresolvedInfoPlistSetting(configurationName, std::string(value)); };
  std::string expanded;
  bool rooted = false;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t dollar = value.find('$', at);
    if (dollar == std::string_view::npos) {
      expanded.append(value.substr(at));
      break;
    }
    expanded.append(value.substr(at, dollar - at));
    const char open = dollar + 1 < value.size() ? value[dollar + 1] : '\0';
    if (open != '(' && open != '{') {
      expanded.push_back('$');
      at = dollar + 1;
      continue;
    }
    const std::size_t close = value.find(open == '(' ? ')' : '}', dollar + 2);
    if (close == std::string_view::npos) throw unresolved();
    const std::string_view name = value.substr(dollar + 2, close - dollar - 2);
    at = close + 1;
    if (name == "TARGET_NAME") {
      expanded += context.targetName;
    } else if (name == "PROJECT_NAME") {
      expanded += context.projectName;
    } else if (std::find(kSourceRootNames.begin(), kSourceRootNames.end(), name) != kSourceRootNames.end()) {
      if (dollar == 0) {
        rooted = true;
        while (at < value.size() && value[at] == '/') ++at;
      } else {
        expanded += context.absoluteSourceRoot;
      }
    } else {
      throw unresolved();
    }
  }
  if (rooted && expanded.empty()) return context.sourceRoot;
  return context.sourceRoot + platform::FilePath(expanded);
}

bool startsWithCaseless(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The paths of the file's include lines ("#include" at the start of a line, a quoted path ending
// in ".xcconfig"), in order; the optional form "#include?" is left out.
std::vector<std::string> includeLines(const std::string& text) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!startsWithCaseless(line, "#include") || line.size() < 9 || (line[8] != ' ' && line[8] != '\t')) continue;
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos) continue;
    const std::string_view path = line.substr(open + 1, close - open - 1);
    if (path.size() > 9 && startsWithCaseless(path.substr(path.size() - 9), ".xcconfig")) paths.emplace_back(path);
  }
  return paths;
}

// The reader leaves out an included file it cannot find; Xcode refuses to build with one, and a
// setting it would have given must not silently come from elsewhere. UnreadableFileError for the
// first such include, looked for next to the including file and next to the project.
void requireIncludes(const platform::FilePath& path, const tessel::XCConfig& config,
                     const platform::FilePath& projectPath) {
  for (const std::string& line : includeLines(path.read())) {
    const platform::FilePath include(line);
    platform::FilePath found = path.parent() + include;
    if (!found.exists()) found = projectPath.parent() + include;
    if (!found.exists()) {
      throw UnreadableFileError((path.parent() + include).string(),
                                std::string(std::strerror(ENOENT)) + " (included by " + path.string() + ")");
    }
    for (const auto& entry : config.includes) {
      if (entry.include == include) {
        requireIncludes(found, entry.config, projectPath);
        break;
      }
    }
  }
}

}  // namespace

PlistConfigurator::LevelSetting PlistConfigurator::baseConfigurationSetting(
    const tessel::XCBuildConfiguration& configuration) const {
  // A reference that names nothing in the project bases the configuration on nothing, as in Xcode.
  auto file = configuration.baseConfiguration();
  if (!file) return {};
  const platform::FilePath sourceRoot = platform::FilePath(projectPath()).parent();
  std::optional<platform::FilePath> path;
  try {
    path = file->fullPath(sourceRoot);
  } catch (const platform::Error&) {
    // Reported below with the file's name.
  }
  if (!path) {
    throw UnreadableFileError(file->fileName().value_or("the base configuration file"),
                              "its place in the project cannot be worked out");
  }
  std::optional<tessel::XCConfig> config;
  try {
    config.emplace(*path, platform::FilePath(projectPath()));
  } catch (const tessel::XCConfigError&) {
    throw UnreadableFileError(path->string(), std::strerror(ENOENT));
  }
  requireIncludes(*path, *config, platform::FilePath(projectPath()));
  LevelSetting setting;
  for (const auto& [key, value] : config->flattenedBuildSettings()) {
    if (!isInfoPlistKey(key)) continue;
    // The reader keeps the quotes of a quoted value.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    record(setting, key, quoted ? value.substr(1, value.size() - 2) : value);
  }
  return setting;
}

std::vector<platform::FilePath> PlistConfigurator::getInfoPlistPaths(
    const tessel::XCBuildConfiguration& configuration, const tessel::XCConfigurationList* projectConfigurations) const {
  LevelSetting setting = ownSetting(configuration.buildSettings);
  if (!setting.decides()) setting = baseConfigurationSetting(configuration);
  if (!setting.decides() && projectConfigurations) {
    if (auto projectConfiguration = projectConfigurations->configuration(configuration.name)) {
      setting = ownSetting(projectConfiguration->buildSettings);
      if (!setting.decides()) setting = baseConfigurationSetting(*projectConfiguration);
    }
  }
  // Only conditional forms (an empty plain one names no file): the Info.plist Xcode uses depends on
  // the platform or architecture built, and a new one would take the place of none of them, nor
  // would merging only the conditional ones reach the plain build.
  if ((!setting.value || setting.value->empty()) && !setting.conditions.empty()) {
    throw CustomError::conditionalInfoPlistSetting(configuration.name, setting.conditions.front().first);
  }
  std::vector<std::string_view> values;
  if (setting.value) values.push_back(*setting.value);
  for (const auto& condition : setting.conditions) values.push_back(condition.second);
  std::vector<platform::FilePath> paths;
  std::optional<SettingContext> context;
  for (const std::string_view value : values) {
    if (value.empty()) continue;
    if (!context) {
      const platform::FilePath project(projectPath());
      const platform::FilePath absoluteProject = project.absolute();
      context = SettingContext{appTarget(), absoluteProject.lastComponentWithoutExtension(), project.parent(),
                               absoluteProject.parent().string()};
    }
    paths.push_back(resolveInfoPlistSetting(value, configuration.name, *context));
  }
  return paths;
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

  std::shared_ptr<tessel::XCConfigurationList> projectConfigurations;
  try {
    if (auto root = project.pbxproj.rootObject()) projectConfigurations = root->buildConfigurationList();
  } catch (const tessel::PBXObjectError&) {
    // Without the project's configurations only the target's own settings count.
  }

  // Each file once, in the order of the configurations that name it; all are read before any is
  // written, so that a file that cannot be read leaves the others as they were.
  std::vector<std::pair<platform::FilePath, platform::PlistDictionary>> infoPlists;
  for (const auto& configuration : configurations) {
    for (auto& path : getInfoPlistPaths(*configuration, projectConfigurations.get())) {
      const platform::FilePath key = path.absolute();
      bool seen = false;
      for (const auto& [known, values] : infoPlists) seen = seen || known.absolute() == key;
      if (seen) continue;
      auto values = readDictionary(path);
      if (!values) throw CustomError::plistNotFound();
      infoPlists.emplace_back(std::move(path), std::move(*values));
    }
  }

  if (!infoPlists.empty()) {
    for (auto& [path, values] : infoPlists) {
      const bool added = mergeMissing(values, newValues);
      if (mergeMissing(values, identifiers) || added) writeInfoPlist(path, values);
    }
    return true;
  }

  // The new file and the settings naming it belong in the scripts folder: one made elsewhere would
  // be found again by every later run, and kept.
  requireScriptsFolder();

  // Another app target of the project may have been given this file already, and the app's
  // developer may have added to it since: its values are completed, not replaced. One that does not
  // read as a dictionary fails the step as the target's own Info.plist would, and is left as it is.
  const bool existing = platform::FilePath(kInfoPlistName).exists();
  platform::PlistDictionary values;
  if (existing) {
    auto read = readDictionary(kInfoPlistName);
    if (!read) throw CustomError::plistNotFound();
    values = std::move(*read);
  }

  // The new file lies in the working directory; the project names it from its own folder, so that
  // the path holds on every machine that checks the project out.
  const std::string relativePath = inScriptsFolder(scriptsFolder(), kInfoPlistName);
  const std::string setting = "$(SRCROOT)/" + relativePath;
  for (const auto& configuration : configurations) {
    setBuildSetting(*configuration, kInfoPlistSetting, setting);
  }
  const bool added = mergeMissing(values, newValues);
  if (mergeMissing(values, identifiers) || added || !existing) writeInfoPlist(kInfoPlistName, values);
  addFile(kInfoPlistName, relativePath, project);
  return true;
}

void PlistConfigurator::addFile(const std::string& name, const std::string& path, tessel::Tessel& project) const {
  std::shared_ptr<tessel::PBXGroup> main;
  try {
    main = project.pbxproj.rootGroup();
  } catch (const tessel::PBXObjectError&) {
    // Reported below as a project without main group.
  }
  if (!main) throw CustomError::noMainGroup();
  const platform::FilePath sourceRoot = platform::FilePath(projectPath()).parent();
  if (!findReference((sourceRoot + path).absolute(), project)) {
    auto reference =
        tessel::PBXObject::create<tessel::PBXFileReference>(tessel::PBXSourceTree::sourceRoot(), name, path);
    project.pbxproj.add(reference);
    main->childrenReferences.push_back(reference->reference());
    reference->parent = main;
  }
  // The Info.plist is not copied as a resource: Xcode refuses to build a target that does.
  save(project);
}

}  // namespace outfitter
