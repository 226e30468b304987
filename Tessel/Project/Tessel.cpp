#include "Tessel/Project/Tessel.hpp"

#include "Tessel/Errors/TesselError.hpp"

namespace tessel {

std::optional<platform::FilePath> preferredEntry(const platform::FilePath& folder, std::string_view preferred,
                                                 std::string_view suffix) {
  platform::FilePath exact = folder + preferred;
  if (exact.exists()) return exact;
  try {
    for (const auto& entry : folder.children()) {
      const std::string name = entry.lastComponent();
      if (name.size() > suffix.size() && name.ends_with(suffix)) return entry;
    }
  } catch (const platform::FileError&) {
    // An unreadable folder has no entries to offer.
  }
  return std::nullopt;
}

struct Tessel::Loaded {
  XCWorkspace workspace;
  PBXProj pbxproj;
};

namespace {

PBXProj loadProject(const platform::FilePath& path) {
  if (!path.isDirectory()) throw TesselError::notFound(path);
  auto file = preferredEntry(path, "project.pbxproj", ".pbxproj");
  if (!file) throw TesselError::pbxprojNotFound(path);
  return PBXProj(*file);
}

XCWorkspace loadWorkspace(const platform::FilePath& path) {
  auto folder = preferredEntry(path, "project.xcworkspace", ".xcworkspace");
  return folder ? XCWorkspace(*folder) : XCWorkspace();
}

}  // namespace

Tessel::Tessel(const platform::FilePath& path) : Tessel([&] {
  PBXProj pbxproj = loadProject(path);
  return Loaded{loadWorkspace(path), std::move(pbxproj)};
}()) {}

Tessel::Tessel(Loaded loaded) : workspace(std::move(loaded.workspace)), pbxproj(std::move(loaded.pbxproj)) {}

void Tessel::write(const platform::FilePath& path, bool override) { write(path, override, PBXOutputSettings{}); }

void Tessel::write(const platform::FilePath& path, bool override, const PBXOutputSettings& outputSettings) {
  path.createDirectories();
  workspace.write(path + "project.xcworkspace", override);
  pbxproj.write(path + "project.pbxproj", override, outputSettings);
}

}  // namespace tessel
