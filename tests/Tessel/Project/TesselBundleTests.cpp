#include <gtest/gtest.h>

#include <filesystem>

#include "Tessel/Errors/TesselError.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/Tessel.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Lanternfish.xcodeproj";

TEST(TesselBundleTest, LoadsAndWritesABundleWhosePathHoldsGlobCharacters) {
  const fs::path copy = fs::path(testing::TempDir()) / "bundle" / "My App [Beta]*{1}.xcodeproj";
  fs::remove_all(copy.parent_path());
  fs::create_directories(copy);
  fs::copy_file(kFixture / "project.pbxproj", copy / "project.pbxproj");
  Tessel bundle(copy.string());
  EXPECT_EQ(bundle.pbxproj.rootProject()->name, "My App [Beta]*{1}");
  EXPECT_EQ(bundle.workspace, XCWorkspace());  // none on disk: the default one

  bundle.writePathString(copy.string(), true);
  EXPECT_TRUE(fs::exists(copy / "project.xcworkspace" / "contents.xcworkspacedata"));
  Tessel reread(copy.string());
  EXPECT_TRUE(reread.pbxproj == bundle.pbxproj);
}

TEST(TesselBundleTest, MissingBundleOrProjectFile) {
  const fs::path empty = fs::path(testing::TempDir()) / "bundle" / "Empty.xcodeproj";
  fs::remove_all(empty);
  const std::pair<fs::path, TesselError::Case> cases[] = {
      {empty, TesselError::Case::notFound},
      {empty, TesselError::Case::pbxprojNotFound},
  };
  for (const auto& [path, expected] : cases) {
    try {
      Tessel bundle(path.string());
      ADD_FAILURE();
    } catch (const TesselError& error) {
      EXPECT_EQ(error.kind(), expected);
      EXPECT_EQ(error.localizedDescription(), "The operation couldn\u2019t be completed. (Tessel.TesselError error " +
                                                  std::to_string(static_cast<int>(expected)) + ".)");
    }
    fs::create_directories(empty);
  }
}

}  // namespace
}  // namespace tessel
