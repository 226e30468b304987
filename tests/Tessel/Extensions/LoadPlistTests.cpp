/*
 * Checks that loadPlist gives the top-level dictionary of a property list file as ordered key and
 * value pairs, and nothing for a top-level array, malformed content, a missing path or a folder.
 */
#include <gtest/gtest.h>

#include "Tessel/Extensions/PlistExtras.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

TEST(LoadPlistTest, ReadsADictionaryFileAndGivesNoneForAnythingElse) {
  testing_support::TemporaryFolder folder;
  const auto xml = folder.file("Info.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<plist version=\"1.0\"><dict>"
                               "<key>CFBundleName</key><string>App</string>"
                               "<key>Count</key><integer>3</integer>"
                               "</dict></plist>\n");
  const auto dictionary = tessel::loadPlist(xml.string());
  ASSERT_TRUE(dictionary.has_value());
  ASSERT_EQ(dictionary->size(), 2u);
  // Pairs keep the file's order, so the first key written comes first.
  EXPECT_EQ((*dictionary)[0].first, "CFBundleName");
  EXPECT_EQ((*dictionary)[0].second, platform::PropertyList("App"));
  EXPECT_EQ((*dictionary)[1].second, platform::PropertyList(3));

  // The text format is read too, as long as its top level is a dictionary.
  EXPECT_TRUE(tessel::loadPlist(folder.file("text.plist", "{ a = b; }").string()).has_value());
  EXPECT_FALSE(tessel::loadPlist(folder.file("array.plist", "( a, b )").string()).has_value());
  EXPECT_FALSE(tessel::loadPlist(folder.file("broken.plist", "<plist><dict><key>").string()).has_value());
  EXPECT_FALSE(tessel::loadPlist((folder.path() + "missing.plist").string()).has_value());
  EXPECT_FALSE(tessel::loadPlist(folder.path().string()).has_value());
}

}  // namespace
