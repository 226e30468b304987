#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Workspace/XCWorkspaceData.hpp"

// The XML reader either gives a tree or throws XMLParseError; the workspace and breakpoint readers
// either read the tree or throw their own errors; printing any tree that was read never fails. Any
// other exception, crash, hang or leak is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto document = tessel::XMLDocument::parse(bytes);
    (void)document.xmlXcodeFormat();
    try {
      std::vector<tessel::XCWorkspaceDataElement> children;
      for (const auto& child : document.root().children()) {
        children.push_back(tessel::XCWorkspaceDataElement::fromElement(child));
      }
      (void)tessel::XCWorkspaceData(std::move(children)).rawContents();
    } catch (const tessel::XCWorkspaceDataElement::Error&) {
    } catch (const tessel::XCWorkspaceDataFileRef::Error&) {
    } catch (const tessel::XCWorkspaceDataGroup::Error&) {
    }
    try {
      tessel::XCBreakpointList list(std::nullopt, std::nullopt, {});
      for (const auto* proxy : document.root().child("Breakpoints").children("BreakpointProxy")) {
        list = list.add(std::make_shared<tessel::XCBreakpointList::BreakpointProxy>(
            tessel::XCBreakpointList::BreakpointProxy::fromElement(*proxy)));
      }
      (void)list.rawContents();
    } catch (const tessel::XCBreakpointListError&) {
    }
  } catch (const tessel::XMLParseError&) {
  }
  return 0;
}
