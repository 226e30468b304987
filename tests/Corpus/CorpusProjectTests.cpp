#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "Platform/Error.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;

// Real files that do not come back byte for byte, and the rule that changes them.
const std::map<std::string, std::string> kChangedOnWrite = {
    {"ReactiveX__RxSwift/RxExample/RxExample.xcodeproj/project.pbxproj",
     "a reference proxy's entry is commented with its path; Xcode wrote its name"},
    {"realm__realm-swift/examples/installation/Static/StaticExample.xcodeproj/project.pbxproj",
     "a path made only of letters, dots and slashes is written bare; the file had it quoted"},
    {"realm__realm-swift/examples/installation/CocoaPods.xcodeproj/project.pbxproj",
     "a run-script phase always writes its inputPaths and outputPaths; the file had none"},
};

// The project object always writes a TargetAttributes table, empty when the file had none. The
// written text without that empty table, where the file had none, must be the file.
std::string withoutAddedTargetAttributes(std::string written, const std::string& original) {
  if (original.find("TargetAttributes") != std::string::npos) return written;
  const std::string table = "\t\t\t\tTargetAttributes = {\n\t\t\t\t};\n";
  if (auto at = written.find(table); at != std::string::npos) written.erase(at, table.size());
  const std::string attributes = "\t\t\tattributes = {\n\t\t\t};\n";
  if (original.find("\tattributes = {") == std::string::npos) {
    if (auto at = written.find(attributes); at != std::string::npos) written.erase(at, attributes.size());
  }
  return written;
}

// Real files that use what the library does not model, and so must fail to load with its error.
bool expectedLoadFailure(const std::exception& error) {
  if (auto object = dynamic_cast<const PBXObjectError*>(&error)) {
    return object->kind() == PBXObjectError::Case::unknownElement;
  }
  if (auto decoding = dynamic_cast<const DecodingError*>(&error)) {
    return decoding->kind() == DecodingError::Case::keyNotFound && decoding->key() == "compatibilityVersion";
  }
  return false;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first line where two texts differ, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string left, right;
  for (int line = 1;; ++line) {
    bool moreLeft = static_cast<bool>(std::getline(a, left));
    bool moreRight = static_cast<bool>(std::getline(b, right));
    if (!moreLeft && !moreRight) return "texts differ only in their final line feed";
    if (left != right || moreLeft != moreRight) {
      return "line " + std::to_string(line) + "\n  read:    " + left + "\n  written: " + right;
    }
  }
}

std::vector<fs::path> corpusProjects() {
  std::vector<fs::path> found;
  const char* corpus = std::getenv("TESSEL_CORPUS");
  if (!corpus) return found;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().filename() == "project.pbxproj") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(CorpusProjectTest, RealProjectFilesComeBackByteForByte) {
  auto projects = corpusProjects();
  if (projects.empty()) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  const fs::path corpus = std::getenv("TESSEL_CORPUS");
  int identical = 0, targetAttributesAdded = 0, changedByRule = 0, notModelled = 0;
  for (const auto& path : projects) {
    const std::string name = fs::relative(path, corpus).string();
    SCOPED_TRACE(name);
    std::unique_ptr<PBXProj> proj;
    try {
      proj = std::make_unique<PBXProj>(platform::FilePath(path.string()));
    } catch (const std::exception& error) {
      if (expectedLoadFailure(error)) {
        ++notModelled;
        std::cout << "not modelled: " << name << ": " << error.what() << "\n";
      } else {
        ADD_FAILURE() << "load failed: " << platform::localizedDescription(error) << " / " << error.what();
      }
      continue;
    }
    const std::string original = readFile(path);
    std::string written;
    try {
      written = PBXProjEncoder().encode(*proj);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "write failed: " << error.what();
      continue;
    }
    auto rule = kChangedOnWrite.find(name);
    if (written == original) {
      ++identical;
      EXPECT_EQ(rule, kChangedOnWrite.end()) << "listed as changed on write, but comes back identical";
    } else if (rule != kChangedOnWrite.end()) {
      ++changedByRule;
    } else if (withoutAddedTargetAttributes(written, original) == original) {
      ++targetAttributesAdded;
    } else {
      ADD_FAILURE() << "written text differs at " << firstDifference(original, written);
    }

    // The written file reads back to an equal document, and writing that changes nothing.
    const fs::path copy = fs::path(testing::TempDir()) / "corpus" / path.parent_path().filename() / "project.pbxproj";
    fs::create_directories(copy.parent_path());
    platform::FilePath(copy.string()).write(written);
    PBXProj reread{platform::FilePath(copy.string())};
    EXPECT_TRUE(reread == *proj);
    EXPECT_EQ(PBXProjEncoder().encode(reread), written);
  }
  std::cout << projects.size() << " project files: " << identical << " identical, " << targetAttributesAdded
            << " identical but for an added empty TargetAttributes table, " << changedByRule
            << " changed by a listed rule, " << notModelled << " not modelled\n";
  EXPECT_GT(identical, 0);
}

}  // namespace
}  // namespace tessel
