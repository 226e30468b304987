#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "tests/Corpus/CorpusSupport.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Every regular file below a folder, by its path relative to the folder, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

std::vector<fs::path> corpusBundles() {
  std::vector<fs::path> bundles;
  const char* corpus = std::getenv("TESSEL_CORPUS");
  if (!corpus) return bundles;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (entry.is_directory() && entry.path().extension() == ".xcodeproj") bundles.push_back(entry.path());
  }
  std::sort(bundles.begin(), bundles.end());
  return bundles;
}

// A writable copy of a bundle (the corpus is read-only).
fs::path copyOf(const fs::path& bundle, const std::string& label) {
  fs::path copy = fs::path(testing::TempDir()) / "corpus-bundles" / label / bundle.filename();
  fs::remove_all(copy.parent_path());
  fs::create_directories(copy.parent_path());
  // Folder by folder, each made writable before anything is copied into it: the corpus may be
  // read-only, and a copy of a read-only folder takes no entries from a user other than root.
  fs::create_directories(copy);
  for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
    const fs::path target = copy / fs::relative(entry.path(), bundle);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::copy(entry.path(), target);
      fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    }
  }
  return copy;
}

// Files the library always writes into a bundle, whether or not it had them.
const std::set<std::string> kAlwaysWritten = {"project.pbxproj", "project.xcworkspace/contents.xcworkspacedata"};

enum class Outcome { written, refused };

// Loads a writable bundle, writes it back into itself and checks that every document it kept is
// unchanged; then edits the project file alone and checks that only the project file changes.
// Returns nothing when the check failed.
std::optional<Outcome> checkBundle(const fs::path& copy, const std::string& name) {
  const auto before = filesBelow(copy);
  std::unique_ptr<Tessel> loaded;
  try {
    loaded = std::make_unique<Tessel>(copy.string());
  } catch (const std::exception& error) {
    // Only what the library refuses by design may keep a bundle from loading.
    auto reason = corpus::documentedBundleRefusal(error);
    EXPECT_TRUE(reason) << "load failed: " << error.what();
    if (!reason) return std::nullopt;
    const bool withoutProjectFile = *reason == "a bundle folder without a project file";
    EXPECT_EQ(withoutProjectFile, !corpus::holdsProjectFile(copy)) << *reason;
    std::cout << "  refused: " << name << ": " << *reason << "\n";
    return Outcome::refused;
  }
  EXPECT_TRUE(corpus::holdsProjectFile(copy)) << "loaded without a project file";
  loaded->writePathString(copy.string(), true);
  const auto after = filesBelow(copy);
  for (const auto& [file, bytes] : before) {
    auto found = after.find(file);
    if (found == after.end()) {
      ADD_FAILURE() << "lost " << file;
      return std::nullopt;
    }
    // The project file changes only as the project-file corpus test describes.
    if (file != "project.pbxproj") {
      EXPECT_TRUE(found->second == bytes) << "changed " << file;
    }
  }
  for (const auto& [file, bytes] : after) {
    if (!before.contains(file)) {
      EXPECT_TRUE(kAlwaysWritten.contains(file)) << "added " << file;
    }
  }

  // After an edit of the project file alone, only the project file differs.
  const auto saved = filesBelow(copy);
  Tessel edited(copy.string());
  auto group = PBXObject::create<PBXGroup>(PBXSourceTree::group(), "Added");
  edited.pbxproj.add(group);
  edited.pbxproj.rootGroup()->childrenReferences.push_back(group->reference());
  edited.writePathString(copy.string(), true);
  for (const auto& [file, bytes] : filesBelow(copy)) {
    if (file == "project.pbxproj") {
      EXPECT_NE(bytes, saved.at(file));
    } else {
      EXPECT_TRUE(saved.contains(file) && saved.at(file) == bytes) << "changed or added " << file;
    }
  }
  return Outcome::written;
}

TEST(CorpusBundleTest, BundlesWriteBackIntoThemselvesKeepingEveryUnchangedDocument) {
  auto bundles = corpusBundles();
  if (bundles.empty()) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  int written = 0, notModelled = 0;
  for (const auto& bundle : bundles) {
    SCOPED_TRACE(bundle.string());
    auto outcome = checkBundle(copyOf(bundle, "as-is"), fs::relative(bundle, corpus::root()).string());
    if (outcome == Outcome::written) ++written;
    if (outcome == Outcome::refused) ++notModelled;
  }
  std::cout << bundles.size() << " bundles: " << written << " written back, " << notModelled
            << " refused by design\n";
}

// The bundle's edges beside the real ones: a folder without a project file is refused by design;
// a project file under another name, a bundle without a workspace and a bundle whose shared data
// does not read still write back keeping every document.
TEST(CorpusBundleRuleTest, EachRuleHoldsWhereItsEdgeIsTaken) {
  const std::string project = corpus::readFile(fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Lanternfish.xcodeproj/project.pbxproj");
  struct Case {
    const char* label;
    std::map<std::string, std::string> files;  // below the bundle folder
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"shared data but no project file", {{"xcshareddata/xcschemes/App.xcscheme", "<Scheme>\n</Scheme>\n"}},
       Outcome::refused},
      {"a project file under another name", {{"App.pbxproj", project}}, Outcome::written},
      {"a project file and nothing else", {{"project.pbxproj", project}}, Outcome::written},
      {"shared settings that do not read",
       {{"project.pbxproj", project}, {"xcshareddata/WorkspaceSettings.xcsettings", "not a property list"}},
       Outcome::written},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path bundle = fs::path(testing::TempDir()) / "corpus-bundle-rules" / c.label / "App.xcodeproj";
    fs::remove_all(bundle);
    for (const auto& [file, bytes] : c.files) {
      fs::create_directories((bundle / file).parent_path());
      std::ofstream(bundle / file, std::ios::binary) << bytes;
    }
    EXPECT_EQ(checkBundle(bundle, c.label), c.outcome);
    fs::remove_all(bundle.parent_path());
  }
}

}  // namespace
}  // namespace tessel
