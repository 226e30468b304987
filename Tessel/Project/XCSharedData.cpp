#include "Tessel/Project/XCSharedData.hpp"

#include <algorithm>

#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/XCSharedDataError.hpp"

namespace tessel {

namespace {

constexpr std::string_view kSchemeExtension = ".xcscheme";

std::string schemeFileName(const XCScheme& scheme) { return scheme.name + std::string(kSchemeExtension); }

}  // namespace

std::vector<XCScheme> SchemeFolder::read(const platform::FilePath& folder, std::map<std::string, ReadDocument>& read) {
  std::vector<XCScheme> schemes;
  if (!folder.isDirectory()) return schemes;
  for (const auto& entry : folder.children()) {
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
                         const std::map<std::string, ReadDocument>& read, bool removeGone) {
  for (const auto& scheme : schemes) {
    const std::string fileName = schemeFileName(scheme);
    auto found = read.find(fileName);
    writeDocument(folder + fileName, scheme.rawContents(),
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

void SchemeFolder::checkNames(const std::vector<XCScheme>& schemes) {
  for (const auto& scheme : schemes) {
    if (!isPlainFileName(schemeFileName(scheme)) || !isPlainFileName(scheme.name)) {
      throw BundleNameError::invalidSchemeName(scheme.name);
    }
  }
}

std::optional<XCBreakpointList> readBreakpointList(const platform::FilePath& dataFolder,
                                                   std::optional<ReadDocument>& read) {
  const platform::FilePath file = XCBreakpointList::path(dataFolder + "xcdebugger");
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
  const platform::FilePath settingsFile = path + "WorkspaceSettings.xcsettings";
  if (settingsFile.exists()) {
    WorkspaceSettings settings = WorkspaceSettings::at(settingsFile);
    readSettings_ = readDocument(settingsFile, [&] { return platform::writeXMLPropertyList(settings.encode()); });
    workspaceSettings = std::move(settings);
  }
}

void XCSharedData::writeSchemes(const platform::FilePath& path, bool override) const {
  SchemeFolder::write(path + "xcschemes", schemes, readSchemes_, override);
}

void XCSharedData::writeBreakpoints(const platform::FilePath& path, bool override) const {
  const platform::FilePath file = XCBreakpointList::path(path + "xcdebugger");
  if (breakpoints) {
    writeDocument(file, breakpoints->rawContents(), readBreakpoints_);
  } else if (override && readBreakpoints_) {
    file.remove();  // read, and removed by the caller since
  }
}

void XCSharedData::write(const platform::FilePath& path, bool override) {
  SchemeFolder::checkNames(schemes);
  writeSchemes(path, override);
  writeBreakpoints(path, override);
  path.createDirectories();
  if (workspaceSettings) {
    writeDocument(path + "WorkspaceSettings.xcsettings", platform::writeXMLPropertyList(workspaceSettings->encode()),
                  readSettings_);
  }
}

platform::FilePath XCSharedData::path(const platform::FilePath& bundle) { return bundle + "xcshareddata"; }

bool XCSharedData::operator==(const XCSharedData& other) const {
  return schemes == other.schemes && breakpoints == other.breakpoints && workspaceSettings == other.workspaceSettings;
}

}  // namespace tessel
