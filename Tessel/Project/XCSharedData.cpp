#include "Tessel/Project/XCSharedData.hpp"

#include <algorithm>

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/XCSharedDataError.hpp"

namespace tessel {

namespace {

constexpr std::string_view kSchemeExtension = ".xcscheme";
constexpr std::string_view kSettingsFile = "WorkspaceSettings.xcsettings";

std::string schemeFileName(const XCScheme& scheme) { return scheme.name + std::string(kSchemeExtension); }

}  // namespace

std::vector<XCScheme> SchemeFolder::read(const platform::FilePath& folder, std::map<std::string, ReadDocument>& read) {
  std::vector<XCScheme> schemes;
  if (!folder.isDirectory()) return schemes;
  for (const auto& entry : entriesOrNone(folder)) {
    const std::string fileName = entry.lastComponent();
    if (fileName.size() <= kSchemeExtension.size() || !fileName.ends_with(kSchemeExtension) || entry.isDirectory()) {
      continue;
    }
    try {
      XCScheme scheme = XCScheme::at(entry);
      read[fileName] = readDocument(entry, [&] { return scheme.rawContents(); });
      schemes.push_back(std::move(scheme));
    } catch (const std::exception&) {
      // A scheme that cannot be read is left out here and left alone on disk.
    }
  }
  return schemes;
}

void SchemeFolder::write(const platform::FilePath& folder, const std::vector<XCScheme>& schemes,
                         const std::vector<std::string>& texts, const std::map<std::string, ReadDocument>& read,
                         bool removeGone) {
  for (std::size_t index = 0; index < schemes.size(); ++index) {
    const std::string fileName = schemeFileName(schemes[index]);
    auto found = read.find(fileName);
    writeDocument(folder + fileName, texts.at(index),
                  found == read.end() ? std::nullopt : std::optional<ReadDocument>(found->second));
  }
  if (!removeGone) return;
  for (const auto& entry : read) {
    const std::string& fileName = entry.first;
    bool kept = std::any_of(schemes.begin(), schemes.end(),
                            [&](const XCScheme& scheme) { return schemeFileName(scheme) == fileName; });
    if (!kept) (folder + fileName).remove();
  }
}

std::vector<std::string> SchemeFolder::checkWritable(const platform::FilePath& folder,
                                                     const std::vector<XCScheme>& schemes) {
  for (const auto& scheme : schemes) {
    if (!isPlainFileName(schemeFileName(scheme)) || !isPlainFileName(scheme.name)) {
      throw BundleNameError::invalidSchemeName(scheme.name);
    }
  }
  for (const auto& scheme : schemes) checkFileCanBeWritten(folder + schemeFileName(scheme));
  // A text a scheme cannot hold stops the save before any document is written.
  std::vector<std::string> texts;
  texts.reserve(schemes.size());
  for (const auto& scheme : schemes) texts.push_back(scheme.rawContents());
  return texts;
}

platform::FilePath breakpointListFile(const platform::FilePath& dataFolder) {
  return XCBreakpointList::path(dataFolder + "xcdebugger");
}

std::optional<XCBreakpointList> readBreakpointList(const platform::FilePath& dataFolder,
                                                   std::optional<ReadDocument>& read) {
  const platform::FilePath file = breakpointListFile(dataFolder);
  try {
    XCBreakpointList list(file);
    read = readDocument(file, [&] { return list.rawContents(); });
    return list;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

XCSharedData::XCSharedData(const platform::FilePath& path) {
  if (!path.exists()) throw XCSharedDataError::notFound(path);
  schemes = SchemeFolder::read(path + "xcschemes", readSchemes_);
  breakpoints = readBreakpointList(path, readBreakpoints_);
  const platform::FilePath settingsFile = path + kSettingsFile;
  if (settingsFile.exists()) {
    WorkspaceSettings settings = WorkspaceSettings::at(settingsFile);
    readSettings_ = readDocument(settingsFile, [&] { return writePropertyListDocument(settings.encode(), "WorkspaceSettings"); });
    workspaceSettings = std::move(settings);
  }
}

void XCSharedData::writeSchemes(const platform::FilePath& path, bool override) const {
  writeSchemes(path, override, checkSchemes(path));
}

void XCSharedData::writeBreakpoints(const platform::FilePath& path, bool override) const {
  writeBreakpoints(path, override, checkBreakpoints(path));
}

void XCSharedData::writeSchemes(const platform::FilePath& path, bool override, const Texts& texts) const {
  SchemeFolder::write(path + "xcschemes", schemes, texts.schemes, readSchemes_, override);
}

void XCSharedData::writeBreakpoints(const platform::FilePath& path, bool override, const Texts& texts) const {
  const platform::FilePath file = breakpointListFile(path);
  if (breakpoints) {
    writeDocument(file, texts.breakpoints.value(), readBreakpoints_);
  } else if (override && readBreakpoints_) {
    file.remove();  // read, and removed by the caller since
  }
}

XCSharedData::Texts XCSharedData::checkSchemes(const platform::FilePath& path) const {
  return Texts{SchemeFolder::checkWritable(path + "xcschemes", schemes), std::nullopt, std::nullopt};
}

XCSharedData::Texts XCSharedData::checkBreakpoints(const platform::FilePath& path) const {
  if (!breakpoints) return {};
  checkFileCanBeWritten(breakpointListFile(path));
  return Texts{{}, breakpoints->rawContents(), std::nullopt};
}

XCSharedData::Texts XCSharedData::checkWritable(const platform::FilePath& path) const {
  Texts texts = checkSchemes(path);
  texts.breakpoints = checkBreakpoints(path).breakpoints;
  checkFolderCanBeMade(path);
  if (workspaceSettings) {
    checkFileCanBeWritten(path + kSettingsFile);
    texts.settings = writePropertyListDocument(workspaceSettings->encode(), "WorkspaceSettings");
  }
  return texts;
}

void XCSharedData::write(const platform::FilePath& path, bool override) { write(path, override, checkWritable(path)); }

void XCSharedData::write(const platform::FilePath& path, bool override, const Texts& texts) const {
  writeSchemes(path, override, texts);
  writeBreakpoints(path, override, texts);
  path.createDirectories();
  if (workspaceSettings) writeDocument(path + kSettingsFile, texts.settings.value(), readSettings_);
}

platform::FilePath XCSharedData::path(const platform::FilePath& bundle) { return bundle + "xcshareddata"; }

bool XCSharedData::operator==(const XCSharedData& other) const {
  return schemes == other.schemes && breakpoints == other.breakpoints && workspaceSettings == other.workspaceSettings;
}

}  // namespace tessel
