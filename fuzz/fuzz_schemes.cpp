#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"

// The scheme readers either read a tree or throw XCSchemeError; scheme management either decodes
// a property list or throws DecodingError; writing whatever was read never fails. Any other
// exception, crash, hang or leak is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto document = tessel::XMLDocument::parse(bytes);
    const auto& root = document.root();
    try {
      tessel::XCScheme scheme("Fuzz", root.attribute("LastUpgradeVersion"), root.attribute("version"),
                              tessel::XCScheme::BuildAction::fromElement(root.child("BuildAction")),
                              tessel::XCScheme::TestAction::fromElement(root.child("TestAction")),
                              tessel::XCScheme::LaunchAction::fromElement(root.child("LaunchAction")),
                              tessel::XCScheme::ProfileAction::fromElement(root.child("ProfileAction")),
                              tessel::XCScheme::AnalyzeAction::fromElement(root.child("AnalyzeAction")),
                              tessel::XCScheme::ArchiveAction::fromElement(root.child("ArchiveAction")));
      (void)scheme.rawContents();
    } catch (const tessel::XCSchemeError&) {
    }
  } catch (const tessel::XMLParseError&) {
  }
  try {
    (void)tessel::XCSchemeManagement::decode(platform::readPropertyList(bytes)).encode();
  } catch (const platform::PropertyListError&) {
  } catch (const tessel::DecodingError&) {
  }
  return 0;
}
