#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Tessel/Project/WorkspaceSettings.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Utils/XCConfig.hpp"
#include "Tessel/Workspace/XCWorkspace.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;

// The rules of the model that change a document Xcode wrote when it is written back, each as the
// edit it makes to the file's text.
enum class Rule {
  // A "Bucket" without a "Breakpoints" element gets an empty one.
  emptyBreakpointsElementWritten,
  // The location style is always set after reading, so "Default" is written when the file has none.
  defaultLocationStyleWritten,
  // A build system other than "Original" reads as the new one, which is written by leaving the key out.
  buildSystemOtherThanOriginalDropped,
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string applied(Rule rule, const std::string& text) {
  switch (rule) {
    case Rule::emptyBreakpointsElementWritten:
      return replaced(text, "\n</Bucket>", "\n   <Breakpoints>\n   </Breakpoints>\n</Bucket>");
    case Rule::defaultLocationStyleWritten:
      // The first key of these files sorts after "DerivedDataLocationStyle".
      return replaced(text, "<dict>\n", "<dict>\n\t<key>DerivedDataLocationStyle</key>\n\t<string>Default</string>\n");
    case Rule::buildSystemOtherThanOriginalDropped:
      return replaced(text, "\t<key>BuildSystemType</key>\n\t<string>Latest</string>\n", "");
  }
  return text;
}

// Corpus files that a write changes, with the rules that do it, in the order they apply.
const std::map<std::string, std::vector<Rule>>& changedFiles() {
  static const std::map<std::string, std::vector<Rule>> table = {
      {"Hammerspoon__hammerspoon/Hammerspoon.xcworkspace/xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist",
       {Rule::emptyBreakpointsElementWritten}},
      {"Hammerspoon__hammerspoon/LuaSkin/LuaSkin.xcodeproj/xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist",
       {Rule::emptyBreakpointsElementWritten}},
      {"Hammerspoon__hammerspoon/Hammerspoon.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::buildSystemOtherThanOriginalDropped, Rule::defaultLocationStyleWritten}},
      {"SDWebImage__SDWebImage/SDWebImage.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"realm__realm-swift/examples/osx/objc/RealmExamples.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"realm__realm-swift/examples/tvos/objc/RealmExamples.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"realm__realm-swift/examples/tvos/swift/RealmExamples.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"realm__realm-swift/examples/ios/objc/RealmExamples.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"realm__realm-swift/examples/ios/swift/RealmExamples.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
      {"CocoaLumberjack__CocoaLumberjack/Lumberjack.xcodeproj/project.xcworkspace/xcshareddata/"
       "WorkspaceSettings.xcsettings",
       {Rule::defaultLocationStyleWritten}},
  };
  return table;
}

class CorpusDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* corpus = std::getenv("TESSEL_CORPUS");
    if (!corpus || !*corpus) GTEST_SKIP() << "TESSEL_CORPUS is not set";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    root_ = fs::path(corpus);
  }

  std::vector<fs::path> files(const std::set<std::string>& names, const std::string& extension = "") const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const auto& path = entry.path();
      bool wanted = names.contains(path.filename().string()) ||
                    (!extension.empty() && path.extension() == extension);
      if (wanted && (entry.is_regular_file() || (extension == ".xcworkspace" && entry.is_directory()))) {
        found.push_back(path);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string relative(const fs::path& path) const { return fs::relative(path, root_).string(); }

  // The file written back must equal the original, or the original with the listed rules applied.
  void expectWrittenBack(const fs::path& path, const std::string& written, std::size_t& unchanged,
                         std::size_t& changed) const {
    const std::string original = platform::FilePath(path.string()).read();
    auto listed = changedFiles().find(relative(path));
    if (listed == changedFiles().end()) {
      EXPECT_EQ(written, original);
      ++unchanged;
      return;
    }
    std::string expected = original;
    for (auto rule : listed->second) expected = applied(rule, expected);
    EXPECT_NE(expected, original) << "listed as changed but its rules change nothing";
    EXPECT_EQ(written, expected);
    ++changed;
  }

  fs::path root_;
};

TEST_F(CorpusDocumentTest, ListedFilesExist) {
  for (const auto& [name, rules] : changedFiles()) EXPECT_TRUE(fs::exists(root_ / name)) << name;
}

TEST_F(CorpusDocumentTest, WorkspaceDataReadsAndWritesBack) {
  TemporaryFolder scratch;
  std::size_t unchanged = 0, changed = 0;
  for (const auto& path : files({"contents.xcworkspacedata"})) {
    SCOPED_TRACE(path.string());
    try {
      tessel::XCWorkspaceData data{platform::FilePath(path.string())};
      auto out = scratch.path() + "contents.xcworkspacedata";
      data.write(out, true);
      expectWrittenBack(path, out.read(), unchanged, changed);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "workspace data: " << unchanged << " unchanged, " << changed << " changed by rule\n";
  EXPECT_GT(unchanged, 0u);
}

TEST_F(CorpusDocumentTest, WorkspaceFoldersReadAndWriteBack) {
  TemporaryFolder scratch;
  std::size_t count = 0;
  for (const auto& path : files({}, ".xcworkspace")) {
    SCOPED_TRACE(path.string());
    auto data = path / "contents.xcworkspacedata";
    if (!fs::exists(data)) continue;
    try {
      tessel::XCWorkspace workspace{platform::FilePath(path.string())};
      auto out = scratch.path() + std::to_string(count) + "w.xcworkspace";
      workspace.write(out, true);
      EXPECT_EQ((out + "contents.xcworkspacedata").read(), platform::FilePath(data.string()).read());
      ++count;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "workspace folders: " << count << "\n";
  EXPECT_GT(count, 0u);
}

TEST_F(CorpusDocumentTest, BreakpointListsReadAndWriteBack) {
  TemporaryFolder scratch;
  std::size_t unchanged = 0, changed = 0;
  for (const auto& path : files({"Breakpoints_v2.xcbkptlist"})) {
    SCOPED_TRACE(path.string());
    try {
      tessel::XCBreakpointList list{platform::FilePath(path.string())};
      auto out = tessel::XCBreakpointList::path(scratch.path());
      list.write(out, true);
      expectWrittenBack(path, out.read(), unchanged, changed);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "breakpoint lists: " << unchanged << " unchanged, " << changed << " changed by rule\n";
  EXPECT_GT(unchanged + changed, 0u);
}

TEST_F(CorpusDocumentTest, WorkspaceSettingsReadAndWriteBack) {
  TemporaryFolder scratch;
  std::size_t unchanged = 0, changed = 0;
  for (const auto& path : files({"WorkspaceSettings.xcsettings"})) {
    SCOPED_TRACE(path.string());
    try {
      auto settings = tessel::WorkspaceSettings::at(platform::FilePath(path.string()));
      auto out = scratch.path() + "WorkspaceSettings.xcsettings";
      settings.write(out, true);
      expectWrittenBack(path, out.read(), unchanged, changed);
      EXPECT_EQ(tessel::WorkspaceSettings::at(out), settings);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "workspace settings: " << unchanged << " unchanged, " << changed << " changed by rule\n";
  EXPECT_GT(unchanged + changed, 0u);
}

// Every configuration file loads; each "#include" line whose file is present next to it is
// followed; its settings survive a write and a read.
TEST_F(CorpusDocumentTest, ConfigurationFilesLoadWithTheirIncludes) {
  TemporaryFolder scratch;
  std::size_t loaded = 0, includes = 0;
  for (const auto& path : files({}, ".xcconfig")) {
    SCOPED_TRACE(path.string());
    try {
      tessel::XCConfig config{platform::FilePath(path.string())};
      ++loaded;

      std::vector<std::string> present;
      const std::string text = platform::FilePath(path.string()).read();
      std::size_t start = 0;
      while (start <= text.size()) {
        auto end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string prefix = "#include \"";
        if (line.rfind(prefix, 0) == 0) {
          auto close = line.find('"', prefix.size());
          std::string target = line.substr(prefix.size(), close - prefix.size());
          if (fs::exists(path.parent_path() / target)) present.push_back(target);
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
      ASSERT_EQ(config.includes.size(), present.size());
      for (std::size_t i = 0; i < present.size(); ++i) {
        EXPECT_EQ(config.includes[i].include.string(), platform::FilePath(present[i]).string());
      }
      includes += present.size();

      auto out = scratch.path() + "out.xcconfig";
      config.write(out, true);
      EXPECT_EQ(tessel::XCConfig(out).buildSettings, config.buildSettings);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  std::cout << "configuration files: " << loaded << " loaded, " << includes << " includes followed\n";
  EXPECT_GT(loaded, 0u);
  EXPECT_GT(includes, 0u);
}

}  // namespace
