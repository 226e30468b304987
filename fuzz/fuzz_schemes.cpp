#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"

namespace {

// The same entries, in whatever order: the reader orders them by their keys in the file, which
// differ from the keys read when an entry's own "shared" gave its sharedness.
bool sameEntries(const tessel::XCSchemeManagement& lhs, const tessel::XCSchemeManagement& rhs) {
  if (lhs.suppressBuildableAutocreation != rhs.suppressBuildableAutocreation) return false;
  if (lhs.schemeUserState.has_value() != rhs.schemeUserState.has_value()) return false;
  if (!lhs.schemeUserState) return true;
  auto sorted = [](std::vector<tessel::XCSchemeManagement::UserStateScheme> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return std::tie(a.name, a.shared) < std::tie(b.name, b.shared);
    });
    return entries;
  };
  return sorted(*lhs.schemeUserState) == sorted(*rhs.schemeUserState);
}

}  // namespace

// The scheme readers either read a tree or throw XCSchemeError; scheme management either decodes
// a property list or throws DecodingError; writing whatever was read never fails, except where
// scheme management refuses what would read back otherwise (an entry twice, a name holding the
// shared marker) or a text XML cannot hold, and what it writes reads back as what was read. Any
// other exception, crash, hang or leak is a finding.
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
    const auto management = tessel::XCSchemeManagement::decode(platform::readPropertyList(bytes));
    try {
      const auto back = tessel::XCSchemeManagement::decode(
          platform::readPropertyList(platform::writeXMLPropertyList(management.encode())));
      if (!sameEntries(back, management)) __builtin_trap();
    } catch (const tessel::TesselWritingError& error) {
      // Refused only for what would read back otherwise: a key twice, or the shared marker inside a
      // name (a rule of the file, not a fault of the characters).
      const bool rule = error.kind() == tessel::TesselWritingError::Case::invalidText &&
                        error.fault() == platform::TextFault::none;
      if (error.kind() != tessel::TesselWritingError::Case::duplicateKey && !rule) throw;
    } catch (const platform::PropertyListTextError&) {
      // A text of the bytes read that XML cannot hold.
    }
  } catch (const platform::PropertyListError&) {
  } catch (const tessel::DecodingError&) {
  }
  return 0;
}
