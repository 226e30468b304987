#pragma once

#include <optional>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Project/PBXOutputSettings.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "Tessel/Project/XCSharedData.hpp"
#include "Tessel/Project/XCUserData.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Workspace/XCWorkspace.hpp"

namespace tessel {

// One project bundle (a .xcodeproj folder) in memory: its embedded workspace, its project file,
// the data shared by all users and each user's data.
class Tessel : public Writable {
 public:
  // Loads a bundle. Throws TesselError::notFound when there is no folder at the path,
  // TesselError::pbxprojNotFound when it holds no project file, and the errors of reading the
  // project file and the workspace. Shared and user data that cannot be read are left out.
  explicit Tessel(const platform::FilePath& path);
  explicit Tessel(const std::string& pathString) : Tessel(platform::FilePath(pathString)) {}
  Tessel(XCWorkspace workspace, PBXProj pbxproj, std::optional<XCSharedData> sharedData = std::nullopt,
         std::vector<XCUserData> userData = {})
      : workspace(std::move(workspace)),
        pbxproj(std::move(pbxproj)),
        sharedData(std::move(sharedData)),
        userData(std::move(userData)) {}

  XCWorkspace workspace;
  PBXProj pbxproj;
  std::optional<XCSharedData> sharedData;
  std::vector<XCUserData> userData;

  // Writes the bundle with the default output settings.
  void write(const platform::FilePath& path, bool override) override;
  // Checks every scheme and user name (BundleNameError), every document's place on disk (FileError
  // naming a file where a folder must be, or a folder where a file must be) and every document's
  // texts first, the project file's included (it is rendered then, with its identifiers generated:
  // TesselWritingError, PBXProjEncoderError); a refused save changes nothing on disk. Then makes the
  // folder when needed and writes the workspace, the project file, the shared data and the user
  // data, each with the text the checks rendered. The first error stops the write. Documents
  // unchanged since they were read keep their bytes.
  void write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings);
  void writeWorkspace(const platform::FilePath& path, bool override) const;
  void writePBXProj(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings);
  void writeSharedData(const platform::FilePath& path, bool override);
  void writeUserData(const platform::FilePath& path, bool override);
  // The shared schemes, then each user's, with the same checks first. With `override`, shared
  // scheme files that were read and whose scheme is gone are deleted; user scheme files never are.
  void writeSchemes(const platform::FilePath& path, bool override);
  // The shared breakpoint list, then each user's, with the same checks first. With `override`, a
  // shared list that was read and is now absent is deleted.
  void writeBreakPoints(const platform::FilePath& path, bool override);

  static platform::FilePath workspacePath(const platform::FilePath& path) { return path + "project.xcworkspace"; }
  static platform::FilePath pbxprojPath(const platform::FilePath& path) { return path + "project.pbxproj"; }
  static platform::FilePath sharedDataPath(const platform::FilePath& path) { return path + "xcshareddata"; }
  static platform::FilePath schemesPath(const platform::FilePath& path) { return sharedDataPath(path) + "xcschemes"; }
  static platform::FilePath schemePath(const platform::FilePath& path, const std::string& schemeName) {
    return schemesPath(path) + (schemeName + ".xcscheme");
  }
  static platform::FilePath debuggerPath(const platform::FilePath& path) { return sharedDataPath(path) + "xcdebugger"; }
  static platform::FilePath breakPointsPath(const platform::FilePath& path) {
    return debuggerPath(path) + "Breakpoints_v2.xcbkptlist";
  }

  bool operator==(const Tessel& other) const;

 private:
  struct Loaded;
  explicit Tessel(Loaded loaded);
  enum class Documents { all, userData, schemes, breakpoints };
  // The texts of the XML and settings documents, rendered once by the checks and written as they are.
  struct Texts {
    std::string workspace;
    std::optional<XCSharedData::Texts> shared;
    std::vector<XCUserData::Texts> users;  // in the order of `userData`
  };
  // Throws what writing these documents into the bundle at `path` would run into, before anything
  // is written; gives the texts it rendered on the way.
  Texts checkWritable(const platform::FilePath& path, Documents documents) const;

  std::optional<ReadDocument> readWorkspace_;
};

// The entry of a folder with the preferred name, else the first entry (by name) whose name ends in
// the suffix; none when there is neither. The folder is listed, so its own path may hold any
// character.
std::optional<platform::FilePath> preferredEntry(const platform::FilePath& folder, std::string_view preferred,
                                                 std::string_view suffix);

}  // namespace tessel
