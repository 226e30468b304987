/*
 * Checks the Xcode file-type table and the fixed project constants. The table from allExtensions
 * must hold 258 rows in strict byte order, and filetype must map each row's extension back to that
 * row's file type. Lookups are exact and case-sensitive, and give an empty optional for anything
 * not in the table. Each constant is compared with its literal value, so changing one means
 * changing its expectation here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Project/Xcode.hpp"

namespace {

using namespace tessel;

TEST(XcodeTest, TableHas258DistinctExtensionsInByteOrderEachFoundByItsKey) {
  auto table = Xcode::allExtensions();
  ASSERT_EQ(table.size(), 258u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(std::string(table[i].extension));
    if (i > 0) {
      // A strict less-than between neighbours proves both the order and that no key repeats.
      // string_view compares bytes, so uppercase keys such as "C" and "M" sort before the
      // lowercase ones.
      EXPECT_LT(table[i - 1].extension, table[i].extension);
    }
    EXPECT_EQ(Xcode::filetype(table[i].extension), std::string(table[i].fileType));
  }
}

TEST(XcodeTest, LookupIsExactAndCaseSensitive) {
  // Case matters: "C" and "c" give different types, and so do "M" and "m". "dSYM" and "dsym" are
  // two rows of one type, while "DSYM" is in none. A leading dot, a trailing space and the empty
  // text each miss.
  const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
      {"swift", "sourcecode.swift"},
      {"m", "sourcecode.c.objc"},
      {"xcframework", "wrapper.xcframework"},
      {"plist", "text.plist"},
      {"json", "text.json"},
      {"C", "sourcecode.cpp.cpp"},
      {"c", "sourcecode.c.c"},
      {"M", "sourcecode.cpp.objcpp"},
      {"png", "image.png"},
      {"PNG", std::nullopt},
      {".png", std::nullopt},
      {"png ", std::nullopt},
      {"", std::nullopt},
      {"dSYM", "wrapper.dsym"},
      {"dsym", "wrapper.dsym"},
      {"DSYM", std::nullopt},
      {"nib~", "wrapper.nib"},
      {"c++", "sourcecode.cpp.cpp"},
      {"apns", "text"},
      {"txt", "text"},
      {"sqlite", "file"},
      {"ttf", "file"},
      // Below the first and above the last key.
      {"0", std::nullopt},
      {"zzz", std::nullopt},
  };
  for (const auto& [extension, expected] : cases) {
    SCOPED_TRACE(std::string(extension));
    EXPECT_EQ(Xcode::filetype(extension), expected);
  }
}

TEST(XcodeTest, ConstantsHaveTheirValues) {
  EXPECT_EQ(Xcode::LastKnown::archiveVersion, 1u);
  EXPECT_EQ(Xcode::LastKnown::objectVersion, 55u);
  EXPECT_EQ(Xcode::LastKnown::SDK::ios, "14.0");
  EXPECT_EQ(Xcode::LastKnown::SDK::macos, "10.15");
  EXPECT_EQ(Xcode::LastKnown::SDK::tvos, "14.0");
  EXPECT_EQ(Xcode::LastKnown::SDK::watchos, "7.0");
  EXPECT_EQ(Xcode::LastKnown::upgradeCheck, "1240");
  EXPECT_EQ(Xcode::LastKnown::swiftUpgradeCheck, "1240");
  EXPECT_EQ(Xcode::LastKnown::swiftVersion, "5.4.2");
  EXPECT_EQ(Xcode::Default::objectVersion, 46u);
  EXPECT_EQ(Xcode::Default::compatibilityVersion, "Xcode 13.0");
  EXPECT_EQ(Xcode::Default::developmentRegion, "en");
  EXPECT_EQ(Xcode::Supported::xcschemeFormatVersion, "1.3");
  EXPECT_EQ(Xcode::ProjectReference::projectReferenceKey, "ProjectRef");
  EXPECT_EQ(Xcode::ProjectReference::productGroupKey, "ProductGroup");
  // The arrays are copied into vectors so that they compare element by element and in order.
  // Header extensions carry a leading dot, unlike the table keys, which filetype rejects with one.
  EXPECT_EQ(std::vector<std::string_view>(Xcode::inheritedKeywords.begin(), Xcode::inheritedKeywords.end()),
            (std::vector<std::string_view>{"${inherited}", "$(inherited)"}));
  EXPECT_EQ(std::vector<std::string_view>(Xcode::headersExtensions.begin(), Xcode::headersExtensions.end()),
            (std::vector<std::string_view>{".h", ".hh", ".hpp", ".ipp", ".tpp", ".hxx", ".def", ".inl", ".inc"}));
}

}  // namespace
