#pragma once

#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Workspace/XCWorkspaceDataElement.hpp"

namespace tessel {

// The contents document of a workspace (`contents.xcworkspacedata`): its file references and
// groups in document order.
class XCWorkspaceData : public Writable {
 public:
  explicit XCWorkspaceData(std::vector<XCWorkspaceDataElement> children) : children(std::move(children)) {}

  // Reads a data file. Throws XCWorkspaceDataError::notFound when nothing is at the path, the
  // file's reading failure, XMLParseError naming the file for a malformed one, and the element
  // errors of a child that is neither a file reference nor a group or that lacks its location.
  explicit XCWorkspaceData(const platform::FilePath& path);

  std::vector<XCWorkspaceDataElement> children;

  // The document text in Xcode's layout.
  std::string rawContents() const;

  // Writes the text to `path` (the data file itself), replacing any file there atomically. Creates
  // no folder.
  void write(const platform::FilePath& path, bool override) override;

  bool operator==(const XCWorkspaceData& other) const { return children == other.children; }
};

}  // namespace tessel
