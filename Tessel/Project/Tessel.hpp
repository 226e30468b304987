#pragma once

#include <optional>

#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Project/PBXOutputSettings.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Workspace/XCWorkspace.hpp"

namespace tessel {

// One project bundle (a .xcodeproj folder) in memory: its embedded workspace and its project file.
class Tessel : public Writable {
 public:
  // Loads a bundle. Throws TesselError::notFound when there is no folder at the path,
  // TesselError::pbxprojNotFound when it holds no project file, and the errors of reading the
  // project file and the workspace.
  explicit Tessel(const platform::FilePath& path);
  explicit Tessel(const std::string& pathString) : Tessel(platform::FilePath(pathString)) {}
  Tessel(XCWorkspace workspace, PBXProj pbxproj) : workspace(std::move(workspace)), pbxproj(std::move(pbxproj)) {}

  XCWorkspace workspace;
  PBXProj pbxproj;

  // Writes the bundle with the default output settings.
  void write(const platform::FilePath& path, bool override) override;
  // Makes the folder when needed, then writes the workspace to "project.xcworkspace" and the project
  // file to "project.pbxproj"; the first error stops the write.
  void write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings);

 private:
  struct Loaded;
  explicit Tessel(Loaded loaded);
};

// The entry of a folder with the preferred name, else the first entry (by name) whose name ends in
// the suffix; none when there is neither. The folder is listed, so its own path may hold any
// character.
std::optional<platform::FilePath> preferredEntry(const platform::FilePath& folder, std::string_view preferred,
                                                 std::string_view suffix);

}  // namespace tessel
