#include "Tessel/Workspace/XCWorkspace.hpp"

#include <optional>
#include <string_view>

#include "Tessel/Errors/XCWorkspaceError.hpp"
#include "Tessel/Project/ReadDocument.hpp"

namespace tessel {

namespace {

constexpr std::string_view kDataFileName = "contents.xcworkspacedata";
constexpr std::string_view kDataExtension = ".xcworkspacedata";

// The data file of a workspace folder. The fixed name comes first; otherwise the folder's entries
// are listed (never globbed, so glob characters in the folder's own path do no harm) and the first
// file whose name ends in the extension is taken, skipping hidden names as a glob for
// "*.xcworkspacedata" would.
std::optional<platform::FilePath> dataFile(const platform::FilePath& folder) {
  auto fixed = folder + kDataFileName;
  if (fixed.exists()) return fixed;
  if (!folder.isDirectory()) return std::nullopt;
  for (const auto& entry : folder.children()) {
    auto name = entry.lastComponent();
    if (name.size() <= kDataExtension.size() || name.front() == '.') continue;
    if (!name.ends_with(kDataExtension) || entry.isDirectory()) continue;
    return entry;
  }
  return std::nullopt;
}

}  // namespace

XCWorkspace::XCWorkspace()
    : data({XCWorkspaceDataElement::file(XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType::current("")))}) {}

XCWorkspace::XCWorkspace(const platform::FilePath& path) : XCWorkspace() {
  if (!path.exists()) throw XCWorkspaceError::notFound(path);
  if (auto file = dataFile(path)) data = XCWorkspaceData(*file);
}

void XCWorkspace::write(const platform::FilePath& path, bool) {
  SavePlan plan;
  plan.write(path + kDataFileName, data.rawContents());
  plan.commit();
}

}  // namespace tessel
