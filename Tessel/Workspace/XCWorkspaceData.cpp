#include "Tessel/Workspace/XCWorkspaceData.hpp"

#include "Tessel/Errors/XCWorkspaceDataError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"

namespace tessel {

XCWorkspaceData::XCWorkspaceData(const platform::FilePath& path) {
  if (!path.exists()) throw XCWorkspaceDataError::notFound(path);
  auto document = XMLDocument::at(path);
  // The root's name and attributes carry nothing the model keeps; its version is written anew.
  for (const auto& child : document.root().children()) {
    children.push_back(XCWorkspaceDataElement::fromElement(child));
  }
}

std::string XCWorkspaceData::rawContents() const {
  XMLDocument document(XMLElement("Workspace", {{"version", "1.0"}}));
  for (const auto& child : children) document.root().addChild(child.xmlElement());
  return document.xmlXcodeFormat();
}

void XCWorkspaceData::write(const platform::FilePath& path, bool /*override*/) {
  // The atomic replace stands for "delete, then write" with or without `override`: either way the
  // file ends up holding the new text, and a failed write leaves the old one.
  path.write(rawContents());
}

}  // namespace tessel
