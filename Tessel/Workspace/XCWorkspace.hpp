#pragma once

#include <string>

#include "Platform/FilePath.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Workspace/XCWorkspaceData.hpp"

namespace tessel {

// A workspace folder (`.xcworkspace`) with its contents document.
class XCWorkspace : public Writable {
 public:
  // The default workspace: one file reference to the containing project, "self:".
  XCWorkspace();
  explicit XCWorkspace(XCWorkspaceData data) : data(std::move(data)) {}

  // Reads a workspace folder: its "contents.xcworkspacedata", or else the first file whose name
  // ends in ".xcworkspacedata"; without any, the default data. Throws XCWorkspaceError::notFound
  // when nothing is at the path, and whatever reading the data throws.
  explicit XCWorkspace(const platform::FilePath& path);
  explicit XCWorkspace(const std::string& pathString) : XCWorkspace(platform::FilePath(pathString)) {}

  XCWorkspaceData data;

  // Writes "contents.xcworkspacedata" into the folder `path`, creating the folder when needed, after
  // the checks every document's save makes (FileError, TesselWritingError); a data file that
  // already holds exactly the new text is left untouched.
  void write(const platform::FilePath& path, bool override) override;

  bool operator==(const XCWorkspace& other) const { return data == other.data; }
};

}  // namespace tessel
