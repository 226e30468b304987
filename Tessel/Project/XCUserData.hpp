#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"

namespace tessel {

// One user's data folder ("xcuserdata/<user>.xcuserdatad"): the user's schemes, scheme
// management and breakpoint list.
class XCUserData : public Writable {
 public:
  explicit XCUserData(std::string userName, std::vector<XCScheme> schemes = {},
                      std::optional<XCBreakpointList> breakpoints = std::nullopt,
                      std::optional<XCSchemeManagement> schemeManagement = std::nullopt)
      : userName(std::move(userName)),
        schemes(std::move(schemes)),
        schemeManagement(std::move(schemeManagement)),
        breakpoints(std::move(breakpoints)) {}
  // Reads a user folder; the user name is the folder's name less its last extension. Throws
  // XCUserDataError::notFound only; documents that cannot be read are left out.
  explicit XCUserData(const platform::FilePath& path);

  std::string userName;
  std::vector<XCScheme> schemes;
  std::optional<XCSchemeManagement> schemeManagement;
  std::optional<XCBreakpointList> breakpoints;

  // Writes the schemes, the breakpoint list and the scheme management into the user folder, with
  // or without `override`: nothing is deleted (a scheme file whose scheme is gone stays), a document
  // unchanged since it was read keeps its bytes, and a file that already holds its text is not
  // touched. A user with no documents gets no folder. Checks every scheme's name (BundleNameError;
  // TesselWritingError for two of one name), every document's place and text (FileError,
  // TesselWritingError) first, then writes; the user name is the caller's to check.
  void write(const platform::FilePath& path, bool override) override;
  // The schemes only, the breakpoint list only, or the scheme management only, checked first.
  void writeSchemes(const platform::FilePath& path) const;
  void writeBreakpoints(const platform::FilePath& path) const;
  void writeSchemeManagement(const platform::FilePath& path) const;

  // The bundle path joined with "xcuserdata", and with the user's folder.
  static platform::FilePath path(const platform::FilePath& bundle);
  static platform::FilePath path(const platform::FilePath& bundle, const std::string& userName);

  bool operator==(const XCUserData& other) const;

 private:
  friend class Tessel;
  // What the writes do, added to a plan with the texts rendered now.
  void plan(const platform::FilePath& path, SavePlan& plan) const;
  void planSchemes(const platform::FilePath& path, SavePlan& plan) const;
  void planBreakpoints(const platform::FilePath& path, SavePlan& plan) const;
  void planSchemeManagement(const platform::FilePath& path, SavePlan& plan) const;

  std::map<std::string, ReadDocument> readSchemes_;
  std::optional<ReadDocument> readBreakpoints_;
  std::optional<ReadDocument> readSchemeManagement_;
};

}  // namespace tessel
