#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyListError.hpp"
#include "Platform/PropertyListReader.hpp"
#include "tests/Corpus/CorpusSupport.hpp"

namespace {

namespace fs = std::filesystem;

// Whether the file lies inside a project or workspace bundle below `folder`: Xcode keeps the
// property lists there (workspace settings, scheme management, workspace checks, baselines) and
// reads them as such, so each must read.
bool insideBundle(const fs::path& file, const fs::path& folder) {
  const fs::path relative = fs::relative(file.parent_path(), folder);
  for (const auto& part : relative) {
    const std::string extension = part.extension().string();
    if (extension == ".xcodeproj" || extension == ".xcworkspace") return true;
  }
  return false;
}

// How the property lists of a folder fared. Outside a bundle a ".plist" may be no property list at
// all (an Info.plist that is a preprocessor template, which Xcode preprocesses before reading): it
// is refused with the reader's error, which must say what is wrong.
struct Reading {
  std::size_t projects = 0;
  std::size_t propertyLists = 0;
  std::vector<std::string> refused;   // files outside bundles, with the reader's reason
  std::vector<std::string> failures;  // files that must read and did not, or errors that are not the reader's
};

Reading readPropertyListsBelow(const fs::path& folder) {
  Reading reading;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    const bool project = path.filename() == "project.pbxproj";
    if (!project && extension != ".plist" && extension != ".xcsettings") continue;
    const std::string name = fs::relative(path, folder).string();
    const bool mustRead = project || insideBundle(path, folder);
    try {
      const std::string bytes = corpus::readFile(path);
      if (project) {
        const platform::PropertyList root = platform::readOldStylePropertyList(bytes);
        const platform::PropertyList* objects = root.find("objects");
        if (!root.dictionary() || !objects || !objects->dictionary()) {
          reading.failures.push_back(name + ": no objects dictionary");
          continue;
        }
        ++reading.projects;
      } else {
        platform::readPropertyList(bytes);
        ++reading.propertyLists;
      }
    } catch (const platform::PropertyListError& error) {
      if (mustRead || error.description().empty()) {
        reading.failures.push_back(name + ": " + error.description());
      } else {
        reading.refused.push_back(name + ": " + error.description());
      }
    } catch (const std::exception& error) {
      reading.failures.push_back(name + ": not the reader's error: " + error.what());
    }
  }
  return reading;
}

// Every property list of the real bundles under TESSEL_CORPUS reads: each project file with the
// old-style reader (a dictionary holding an "objects" dictionary), each .plist and .xcsettings file
// of a bundle through the reader of all forms; any other .plist reads or is refused with a reason.
TEST(CorpusReaderTest, EveryPropertyListOfTheCorpusReads) {
  const fs::path corpus = corpus::root();
  if (corpus.empty()) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;

  const Reading reading = readPropertyListsBelow(corpus);
  for (const auto& failure : reading.failures) ADD_FAILURE() << failure;
  for (const auto& refusal : reading.refused) std::cout << "  refused, not a property list: " << refusal << "\n";
  std::cout << "read " << reading.projects << " project files, " << reading.propertyLists << " property lists; "
            << reading.refused.size() << " other .plist files refused\n";
  EXPECT_GT(reading.projects + reading.propertyLists, 0u) << "no property lists in the corpus";
}

// The judgement above on a small folder: the documents of a bundle read, a template beside it is
// refused with the reader's reason, and a document of a bundle that does not read is a failure.
TEST(CorpusReaderTest, BundleDocumentsMustReadAndOtherFilesMayBeRefused) {
  const fs::path folder = fs::path(testing::TempDir()) / "corpus-reader";
  fs::remove_all(folder);
  auto write = [&](const std::string& relative, const std::string& text) {
    const fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  };
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>BuildSystemType</key>\n\t<string>Original</string>\n</dict>\n</plist>\n";
  write("App/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tobjects = {\n\t};\n}\n");
  write("App/App.xcodeproj/project.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings", plist);
  write("App/App.xcodeproj/xcuserdata/me.xcuserdatad/xcschemes/xcschememanagement.plist", plist);
  write("App/Sources/Settings.plist", plist);
  write("App/Sources/Info.plist",
        "#ifndef APP_VERSION\n#define APP_VERSION 1.0\n#endif\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleVersion</key>\n\t<string>APP_VERSION</string>\n"
        "</dict>\n</plist>\n");

  Reading reading = readPropertyListsBelow(folder);
  EXPECT_TRUE(reading.failures.empty()) << reading.failures.front();
  EXPECT_EQ(reading.projects, 1u);
  EXPECT_EQ(reading.propertyLists, 3u);
  ASSERT_EQ(reading.refused.size(), 1u);
  EXPECT_TRUE(reading.refused[0].starts_with("App/Sources/Info.plist: line 1, column ")) << reading.refused[0];

  // The same template in a bundle's place of a document is a failure.
  write("App/App.xcodeproj/project.xcworkspace/xcshareddata/IDEWorkspaceChecks.plist", "#ifndef X\n#endif\n");
  reading = readPropertyListsBelow(folder);
  ASSERT_EQ(reading.failures.size(), 1u);
  EXPECT_TRUE(reading.failures[0].starts_with("App/App.xcodeproj/project.xcworkspace/xcshareddata/IDEWorkspaceChecks.plist: "))
      << reading.failures[0];
  fs::remove_all(folder);
}

}  // namespace
