/*
 * Reads and writes a bundle's shared data folder: the scheme files under "xcschemes", the
 * breakpoint list under "xcdebugger" and the workspace settings file. While reading, it keeps a
 * ReadDocument record for each document, built from the file and a renderer of the parsed value.
 * Each write passes those records to a SavePlan together with freshly rendered texts. Each public
 * write builds one plan, fills it through the plan methods and commits it once, so a bad scheme
 * name throws before anything is committed. SchemeFolder's read and plan share one file name rule:
 * the scheme name plus ".xcscheme".
 */
#include "Tessel/Project/XCSharedData.hpp"

#include <algorithm>
#include <string_view>

#include "Tessel/Extensions/PlistExtras.hpp"
#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Errors/XCSharedDataError.hpp"

namespace tessel {

namespace {

constexpr std::string_view kSchemeExtension = ".xcscheme";
constexpr std::string_view kSettingsFile = "WorkspaceSettings.xcsettings";

// Example: scheme "Debug" gives "Debug.xcscheme". This is also the key looked up in the read map,
// which SchemeFolder::read fills with file names as found on disk.
std::string schemeFileName(const XCScheme& scheme) { return scheme.name + std::string(kSchemeExtension); }

// Throws for a scheme name that cannot name a file, or that two schemes of the folder share as a
// Mac's disk compares names.
void checkSchemeNames(const std::vector<XCScheme>& schemes, const std::string& user) {
  // insert yields the earlier of two clashing names, or null for a new one; both names go into the
  // error.
  UniqueFileNames names;
  for (const auto& scheme : schemes) {
    // Both the bare name and the name with its extension must pass, and this runs before that
    // scheme's duplicate check.
    if (!isPlainFileName(schemeFileName(scheme)) || !isPlainFileName(scheme.name)) {
      throw BundleNameError::invalidSchemeName(scheme.name);
    }
    if (const std::string* first = names.insert(scheme.name)) {
      // An empty user means the shared folder, which picks the label "shared schemes" for the
      // error.
      throw TesselWritingError::duplicateName(user, user.empty() ? "shared schemes" : "schemes", *first, scheme.name);
    }
  }
}

}  // namespace

std::vector<XCScheme> SchemeFolder::read(const platform::FilePath& folder, std::map<std::string, ReadDocument>& read) {
  std::vector<XCScheme> schemes;
  // A missing folder, or a file in its place, gives no schemes and leaves the map as it was.
  if (!folder.isDirectory()) return schemes;
  for (const auto& entry : entriesOrNone(folder)) {
    const std::string fileName = entry.lastComponent();
    // Skips a file named just ".xcscheme" (9 characters, no longer than the extension), other
    // extensions, and folders named like schemes. Example: "A.xcscheme" has 10 characters against
    // 9, so it passes.
    if (fileName.size() <= kSchemeExtension.size() || !fileName.ends_with(kSchemeExtension) || entry.isDirectory()) {
      continue;
    }
    try {
      XCScheme scheme = XCScheme::at(entry);
      // The record is keyed by the file name on disk. The right side runs before the map entry is
      // made, so a failing readDocument leaves no entry.
      read[fileName] = readDocument(entry, [&] { return scheme.rawContents(); });
      schemes.push_back(std::move(scheme));
    } catch (const std::exception&) {
      // A scheme that cannot be read is left out here and left alone on disk.
    }
  }
  return schemes;
}

void SchemeFolder::plan(const platform::FilePath& folder, const std::vector<XCScheme>& schemes,
                        const std::map<std::string, ReadDocument>& read, bool removeGone, const std::string& user,
                        SavePlan& plan) {
  // Runs before this folder adds anything to the plan, so a bad name leaves the plan as it was.
  checkSchemeNames(schemes, user);
  for (const auto& scheme : schemes) {
    const std::string fileName = schemeFileName(scheme);
    auto found = read.find(fileName);
    // A scheme whose file was read is planned with that record; a new one gets none.
    plan.write(folder + fileName, scheme.rawContents(),
               found == read.end() ? std::nullopt : std::optional<ReadDocument>(found->second));
  }
  if (!removeGone) return;
  // Only recorded files are candidates, so a scheme file that failed to read has no record and is
  // never removed.
  for (const auto& entry : read) {
    const std::string& fileName = entry.first;
    // A renamed scheme counts as gone: its old file is planned for removal and the new name is
    // written.
    bool kept = std::any_of(schemes.begin(), schemes.end(),
                            [&](const XCScheme& scheme) { return schemeFileName(scheme) == fileName; });
    if (!kept) plan.remove(folder + fileName);
  }
}

// Joins "xcdebugger" and lets XCBreakpointList pick the file name inside it.
platform::FilePath breakpointListFile(const platform::FilePath& dataFolder) {
  return XCBreakpointList::path(dataFolder + "xcdebugger");
}

std::optional<XCBreakpointList> readBreakpointList(const platform::FilePath& dataFolder,
                                                   std::optional<ReadDocument>& read) {
  const platform::FilePath file = breakpointListFile(dataFolder);
  // Any exception, a missing file included, gives none and leaves `read` as it was.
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
  // Unlike schemes and breakpoints, a settings file that exists but fails to read throws out of
  // the constructor.
  if (settingsFile.exists()) {
    WorkspaceSettings settings = WorkspaceSettings::at(settingsFile);
    // Rendered with the same call that plan uses for the write.
    readSettings_ = readDocument(settingsFile, [&] { return writePropertyListDocument(settings.encode(), "WorkspaceSettings"); });
    workspaceSettings = std::move(settings);
  }
}

void XCSharedData::writeSchemes(const platform::FilePath& path, bool override) const {
  SavePlan plan;
  // `override` is passed on as SchemeFolder's removeGone.
  planSchemes(path, override, plan);
  plan.commit();
}

void XCSharedData::writeBreakpoints(const platform::FilePath& path, bool override) const {
  SavePlan plan;
  planBreakpoints(path, override, plan);
  plan.commit();
}

void XCSharedData::write(const platform::FilePath& path, bool override) {
  SavePlan plan;
  this->plan(path, override, plan);
  plan.commit();
}

void XCSharedData::planSchemes(const platform::FilePath& path, bool override, SavePlan& plan) const {
  // The empty user selects the "shared schemes" label in duplicate-name errors.
  SchemeFolder::plan(path + "xcschemes", schemes, readSchemes_, override, {}, plan);
}

void XCSharedData::planBreakpoints(const platform::FilePath& path, bool override, SavePlan& plan) const {
  const platform::FilePath file = breakpointListFile(path);
  if (breakpoints) {
    plan.write(file, breakpoints->rawContents(), readBreakpoints_);
  } else if (override && readBreakpoints_) {
    plan.remove(file);  // read, and removed by the caller since
  }
}

void XCSharedData::plan(const platform::FilePath& path, bool override, SavePlan& plan) const {
  planSchemes(path, override, plan);
  planBreakpoints(path, override, plan);
  // Planned whatever the documents are, unlike XCUserData's plan, which plans no folder.
  plan.makeFolder(path);
  // Absent settings are never planned for removal, with or without `override`.
  if (workspaceSettings) {
    plan.write(path + kSettingsFile, writePropertyListDocument(workspaceSettings->encode(), "WorkspaceSettings"),
               readSettings_);
  }
}

platform::FilePath XCSharedData::path(const platform::FilePath& bundle) { return bundle + "xcshareddata"; }

bool XCSharedData::operator==(const XCSharedData& other) const {
  // The read records are not compared, so a folder read from disk equals one built from the same
  // values.
  return schemes == other.schemes && breakpoints == other.breakpoints && workspaceSettings == other.workspaceSettings;
}

}  // namespace tessel
