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

  // The texts of the folder's documents, rendered once by the checks and written as they are.
  struct Texts {
    std::vector<std::string> schemes;  // in the order of `schemes`
    std::optional<std::string> breakpoints;
    std::optional<std::string> schemeManagement;
  };

  // Writes the schemes, the breakpoint list and the scheme management into the user folder;
  // nothing is deleted, and a document unchanged since it was read keeps its bytes. A user with no
  // documents gets no folder.
  // Checks every document's name, place and texts first (BundleNameError, FileError,
  // TesselWritingError), then writes.
  void write(const platform::FilePath& path, bool override) override;
  // The same with the texts that `checkWritable` gave for this path.
  void write(const platform::FilePath& path, const Texts& texts) const;
  // The schemes only, or the breakpoint list only, checked first; the scheme management only.
  void writeSchemes(const platform::FilePath& path) const;
  void writeBreakpoints(const platform::FilePath& path) const;
  void writeSchemeManagement(const platform::FilePath& path) const;
  // The schemes only, or the breakpoint list only, with the texts that `checkSchemes` or
  // `checkBreakpoints` gave.
  void writeSchemes(const platform::FilePath& path, const Texts& texts) const;
  void writeBreakpoints(const platform::FilePath& path, const Texts& texts) const;

  // What `write` checks before it writes anything, and its parts for schemes and breakpoints; each
  // gives the texts it rendered on the way.
  Texts checkWritable(const platform::FilePath& path) const;
  Texts checkSchemes(const platform::FilePath& path) const;
  Texts checkBreakpoints(const platform::FilePath& path) const;

  // The bundle path joined with "xcuserdata", and with the user's folder.
  static platform::FilePath path(const platform::FilePath& bundle);
  static platform::FilePath path(const platform::FilePath& bundle, const std::string& userName);

  bool operator==(const XCUserData& other) const;

 private:
  std::map<std::string, ReadDocument> readSchemes_;
  std::optional<ReadDocument> readBreakpoints_;
  std::optional<ReadDocument> readSchemeManagement_;
};

}  // namespace tessel
