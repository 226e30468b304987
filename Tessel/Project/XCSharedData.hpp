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
  // Writes the schemes into the folder, each with its text as `checkWritable` rendered it; with
  // `removeGone`, scheme files that were read and whose scheme is no longer in the list are deleted.
  static void write(const platform::FilePath& folder, const std::vector<XCScheme>& schemes,
                    const std::vector<std::string>& texts, const std::map<std::string, ReadDocument>& read,
                    bool removeGone);
  // Throws BundleNameError for a scheme name that cannot name a file, FileError when something on
  // disk is in the way of a scheme's file, and TesselWritingError for a text a scheme cannot hold;
  // returns the schemes' texts, in list order.
  static std::vector<std::string> checkWritable(const platform::FilePath& folder, const std::vector<XCScheme>& schemes);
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

  // The texts of the folder's documents, rendered once by the checks and written as they are.
  struct Texts {
    std::vector<std::string> schemes;  // in the order of `schemes`
    std::optional<std::string> breakpoints;
    std::optional<std::string> settings;
  };

  // Writes the folder. A document unchanged since it was read keeps its bytes. With `override`,
  // scheme files that were read and are no longer in `schemes`, and a breakpoint list that was read
  // and is now absent, are deleted; files that could not be read are never deleted.
  // Checks every document's name, place and texts first (BundleNameError, FileError,
  // TesselWritingError), then writes.
  void write(const platform::FilePath& path, bool override) override;
  // The same with the texts that `checkWritable` gave for this path.
  void write(const platform::FilePath& path, bool override, const Texts& texts) const;
  // The schemes only, or the breakpoint list only, checked first.
  void writeSchemes(const platform::FilePath& path, bool override) const;
  void writeBreakpoints(const platform::FilePath& path, bool override) const;
  // The same with the texts that `checkSchemes` or `checkBreakpoints` gave.
  void writeSchemes(const platform::FilePath& path, bool override, const Texts& texts) const;
  void writeBreakpoints(const platform::FilePath& path, bool override, const Texts& texts) const;

  // What `write`, `writeSchemes` and `writeBreakpoints` check before they write anything; each
  // gives the texts it rendered on the way (the schemes', the breakpoint list's, or all).
  Texts checkWritable(const platform::FilePath& path) const;
  Texts checkSchemes(const platform::FilePath& path) const;
  Texts checkBreakpoints(const platform::FilePath& path) const;

  // The bundle path joined with "xcshareddata".
  static platform::FilePath path(const platform::FilePath& bundle);

  bool operator==(const XCSharedData& other) const;

 private:
  std::map<std::string, ReadDocument> readSchemes_;
  std::optional<ReadDocument> readBreakpoints_;
  std::optional<ReadDocument> readSettings_;
};

}  // namespace tessel
