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
  // Checks every user name (BundleNameError; TesselWritingError::duplicateKey for two users of one
  // name), then renders the project file, which gives new objects their identifiers
  // (TesselWritingError, PBXProjEncoderError), then the other documents, which may name those
  // identifiers (TesselWritingError), each scheme's name checked first (BundleNameError;
  // duplicateKey for two schemes of one name in one folder). Every file the save
  // would replace or remove is checked as it is rendered (FileError: something in the way, a file
  // that is no regular file or has no write permission, a folder that cannot be written). A refused
  // save writes nothing. Then makes the folder when needed and writes the workspace, the project
  // file, the shared data and the user data, each with the text the checks rendered; the first
  // error stops the write. Documents unchanged since they were read keep their bytes, and a file
  // that already holds its text is not touched.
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
  // Throws for a user name that cannot name its folder, or that two users share; scheme names are
  // checked as the schemes are planned.
  void checkUserNames() const;
  // Adds the shared and user documents to the plan, rendered now.
  void planData(const platform::FilePath& path, bool override, Documents documents, SavePlan& plan) const;
  // Writes the shared and user documents only (the whole of each user's data, or its schemes or
  // breakpoint lists), checked first.
  void writeData(const platform::FilePath& path, bool override, Documents documents) const;

  std::optional<ReadDocument> readWorkspace_;
};

// The entry of a folder with the preferred name, else the first entry (by name) whose name ends in
// the suffix; none when there is neither. The folder is listed, so its own path may hold any
// character.
std::optional<platform::FilePath> preferredEntry(const platform::FilePath& folder, std::string_view preferred,
                                                 std::string_view suffix);

}  // namespace tessel
