#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyListReader.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Every property list of the real bundles under TESSEL_CORPUS reads: each project file with the
// old-style reader (a dictionary holding an "objects" dictionary), each .plist and .xcsettings file
// through the reader of all forms.
TEST(CorpusReaderTest, EveryPropertyListOfTheCorpusReads) {
  const char* corpus = std::getenv("TESSEL_CORPUS");
  if (!corpus || !*corpus) GTEST_SKIP() << "TESSEL_CORPUS is not set";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;

  std::size_t projects = 0, propertyLists = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    const bool project = path.filename() == "project.pbxproj";
    if (!project && extension != ".plist" && extension != ".xcsettings") continue;
    SCOPED_TRACE(path.string());
    try {
      const std::string bytes = readFile(path);
      if (project) {
        const platform::PropertyList root = platform::readOldStylePropertyList(bytes);
        const platform::PropertyList* objects = root.find("objects");
        EXPECT_TRUE(root.dictionary() && objects && objects->dictionary());
        ++projects;
      } else {
        platform::readPropertyList(bytes);
        ++propertyLists;
      }
    } catch (const platform::PropertyListError& error) {
      ADD_FAILURE() << error.description();
    }
  }
  std::cout << "read " << projects << " project files, " << propertyLists << " property lists\n";
  EXPECT_GT(projects + propertyLists, 0u) << "no property lists in the corpus";
}

}  // namespace
