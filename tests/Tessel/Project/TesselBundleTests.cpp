#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>

#include "Tessel/Errors/BundleNameError.hpp"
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

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A bundle with shared schemes (one Xcode wrote with an attribute the model does not hold, one
// damaged) and a user folder whose name has two dots.
fs::path bundleWithData(const std::string& name) {
  const fs::path bundle = fs::path(testing::TempDir()) / "bundle-data" / name / "App.xcodeproj";
  fs::remove_all(bundle.parent_path());
  fs::create_directories(bundle);
  fs::copy_file(kFixture / "project.pbxproj", bundle / "project.pbxproj");
  std::string scheme = readFile(fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Schemes/EveryAttribute.xcscheme");
  scheme.replace(scheme.find("<Scheme"), 7, "<Scheme\n   futureAttribute = \"kept\"");
  writeFile(bundle / "xcshareddata/xcschemes/App.xcscheme", scheme);
  writeFile(bundle / "xcshareddata/xcschemes/Broken.xcscheme", "<Scheme><BuildAction");
  writeFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme", scheme);
  fs::create_directories(bundle / "xcuserdata/empty.xcuserdatad");
  return bundle;
}

TEST(TesselBundleTest, UnchangedDocumentsKeepTheirBytesAndDamagedOnesStay) {
  const fs::path bundle = bundleWithData("unchanged");
  const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");
  Tessel loaded(bundle.string());
  ASSERT_TRUE(loaded.sharedData);
  ASSERT_EQ(loaded.sharedData->schemes.size(), 1u);  // the damaged one is left out
  ASSERT_EQ(loaded.userData.size(), 2u);
  EXPECT_EQ(loaded.userData[1].userName, "jane.doe");

  loaded.writePathString(bundle.string(), true);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), scheme);  // unmodelled attribute kept
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/Broken.xcscheme"), "<Scheme><BuildAction");
  EXPECT_EQ(readFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"), scheme);
  EXPECT_TRUE(fs::is_empty(bundle / "xcuserdata/empty.xcuserdatad"));

  // A changed scheme is written from the model; a removed one is deleted with override only.
  Tessel edited(bundle.string());
  edited.sharedData->schemes[0].version = "9.9";
  edited.userData[1].schemes.clear();
  edited.writePathString(bundle.string(), false);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), edited.sharedData->schemes[0].rawContents());
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));
  edited.sharedData->schemes.clear();
  edited.writePathString(bundle.string(), true);
  EXPECT_FALSE(fs::exists(bundle / "xcshareddata/xcschemes/App.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcschemes/Broken.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));  // user schemes stay
}

TEST(TesselBundleTest, NamesThatWouldLeaveTheirFolderAreRefusedBeforeAnythingIsWritten) {
  const fs::path bundle = bundleWithData("names");
  const std::string project = readFile(bundle / "project.pbxproj");
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../evil", std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    {
      Tessel loaded(bundle.string());
      loaded.sharedData->schemes[0].name = bad;
      EXPECT_THROW(loaded.writePathString(bundle.string(), true), BundleNameError);
    }
    {
      Tessel loaded(bundle.string());
      loaded.userData[0].userName = bad;
      EXPECT_THROW(loaded.writePathString(bundle.string(), true), BundleNameError);
    }
  }
  EXPECT_EQ(readFile(bundle / "project.pbxproj"), project);
  EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));
}

}  // namespace
}  // namespace tessel
