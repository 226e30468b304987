#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "Tessel/Project/WorkspaceSettings.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Scheme/XCScheme.hpp"

namespace tessel {

// The schemes of a data folder ("xcschemes"): what was read, so that a save rewrites only the
// schemes that changed and deletes only schemes that were read and are gone.
class SchemeFolder {
 public:
  // Reads every "*.xcscheme" of the folder in name order (none when the folder cannot be listed); a
  // file that cannot be read is left out (and left on disk by every later save).
  static std::vector<XCScheme> read(const platform::FilePath& folder, std::map<std::string, ReadDocument>& read);
  // Adds the schemes' files to the plan, rendered now; with `removeGone`, also the removal of the
  // scheme files that were read and whose scheme is no longer in the list. Throws first
  // BundleNameError for a scheme name that cannot name a file, and TesselWritingError
  // (duplicateKey) for two schemes of one name, which would be one file; `user` names the user
  // whose schemes they are, empty for the shared ones.
  static void plan(const platform::FilePath& folder, const std::vector<XCScheme>& schemes,
                   const std::map<std::string, ReadDocument>& read, bool removeGone, const std::string& user,
                   SavePlan& plan);
};

// The breakpoint list file of a data folder: "xcdebugger/Breakpoints_v2.xcbkptlist".
platform::FilePath breakpointListFile(const platform::FilePath& dataFolder);

// The breakpoint list of a data folder, or none when it is missing or cannot be read (it is then
// left alone on disk); `read` records what was read.
std::optional<XCBreakpointList> readBreakpointList(const platform::FilePath& dataFolder,
                                                   std::optional<ReadDocument>& read);

// The "xcshareddata" folder of a bundle: shared schemes, the shared breakpoint list and the
// workspace settings.
class XCSharedData : public Writable {
 public:
  explicit XCSharedData(std::vector<XCScheme> schemes = {}, std::optional<XCBreakpointList> breakpoints = std::nullopt,
                        std::optional<WorkspaceSettings> workspaceSettings = std::nullopt)
      : schemes(std::move(schemes)), breakpoints(std::move(breakpoints)), workspaceSettings(std::move(workspaceSettings)) {}
  // Reads the folder. Throws XCSharedDataError::notFound when nothing is at the path, and the
  // failure of reading an existing workspace settings file; unreadable schemes and breakpoint
  // lists are left out.
  explicit XCSharedData(const platform::FilePath& path);

  std::vector<XCScheme> schemes;
  std::optional<XCBreakpointList> breakpoints;
  std::optional<WorkspaceSettings> workspaceSettings;

  // Writes the folder. A document unchanged since it was read keeps its bytes. With `override`,
  // scheme files that were read and are no longer in `schemes`, and a breakpoint list that was read
  // and is now absent, are deleted; files that could not be read are never deleted.
  // Checks every document's name, place and texts first (BundleNameError, FileError,
  // TesselWritingError), then writes.
  void write(const platform::FilePath& path, bool override) override;
  // The schemes only, or the breakpoint list only, checked first.
  void writeSchemes(const platform::FilePath& path, bool override) const;
  void writeBreakpoints(const platform::FilePath& path, bool override) const;

  // The bundle path joined with "xcshareddata".
  static platform::FilePath path(const platform::FilePath& bundle);

  bool operator==(const XCSharedData& other) const;

 private:
  friend class Tessel;
  // What `write`, `writeSchemes` and `writeBreakpoints` do, added to a plan with the texts
  // rendered now.
  void plan(const platform::FilePath& path, bool override, SavePlan& plan) const;
  void planSchemes(const platform::FilePath& path, bool override, SavePlan& plan) const;
  void planBreakpoints(const platform::FilePath& path, bool override, SavePlan& plan) const;

  std::map<std::string, ReadDocument> readSchemes_;
  std::optional<ReadDocument> readBreakpoints_;
  std::optional<ReadDocument> readSettings_;
};

}  // namespace tessel
