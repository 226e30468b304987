#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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
  fs::copy(bundle, copy, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(copy)) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  return copy;
}

TEST(CorpusBundleTest, BundlesWriteBackIntoThemselvesKeepingEveryUnchangedDocument) {
  auto bundles = corpusBundles();
  if (bundles.empty()) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  int written = 0, notModelled = 0;
  for (const auto& bundle : bundles) {
    SCOPED_TRACE(bundle.string());
    const fs::path copy = copyOf(bundle, "as-is");
    const auto before = filesBelow(copy);
    std::unique_ptr<Tessel> loaded;
    try {
      loaded = std::make_unique<Tessel>(copy.string());
    } catch (const std::exception& error) {
      // Only a project file the library refuses by design may keep a bundle from loading.
      auto reason = corpus::documentedProjectRefusal(error);
      EXPECT_TRUE(reason) << "load failed: " << error.what();
      if (reason) {
        ++notModelled;
        std::cout << "  refused: " << fs::relative(bundle, corpus::root()).string() << ": " << *reason << "\n";
      }
      continue;
    }
    loaded->writePathString(copy.string(), true);
    ++written;
    const auto after = filesBelow(copy);
    for (const auto& [name, bytes] : before) {
      auto found = after.find(name);
      ASSERT_NE(found, after.end()) << "lost " << name;
      // The project file changes only as the project-file corpus test describes.
      if (name != "project.pbxproj") {
        EXPECT_TRUE(found->second == bytes) << "changed " << name;
      }
    }
    for (const auto& [name, bytes] : after) {
      if (before.contains(name)) continue;
      EXPECT_EQ(name, "project.xcworkspace/contents.xcworkspacedata") << "added " << name;
    }

    // After an edit of the project file alone, only the project file differs.
    const auto saved = filesBelow(copy);
    Tessel edited(copy.string());
    auto group = PBXObject::create<PBXGroup>(PBXSourceTree::group(), "Added");
    edited.pbxproj.add(group);
    edited.pbxproj.rootGroup()->childrenReferences.push_back(group->reference());
    edited.writePathString(copy.string(), true);
    for (const auto& [name, bytes] : filesBelow(copy)) {
      if (name == "project.pbxproj") {
        EXPECT_NE(bytes, saved.at(name));
      } else {
        EXPECT_TRUE(saved.contains(name) && saved.at(name) == bytes) << "changed or added " << name;
      }
    }
  }
  std::cout << bundles.size() << " bundles: " << written << " written back, " << notModelled
            << " with a project file the library does not read\n";
}

}  // namespace
}  // namespace tessel
