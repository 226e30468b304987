/*
 * Checks how property-list texts are written and compared. validString leaves a text bare when all
 * its characters are allowed, and otherwise wraps it in quotes, escaping quotes, backslashes, tabs
 * and line feeds. CommentedString writes its text the same way and compares by text and comment.
 * PlistValue dictionaries keep the last value of a repeated key and compare regardless of order,
 * while arrays compare in order. Untyped platform values are turned into texts.
 */
#include <gtest/gtest.h>

#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {
namespace {

TEST(ValidStringTest, BareQuotedAndEscaped) {
  // Letters, digits and marks such as _, /, $ and . stay bare. Three underscores in a row, two
  // slashes, parentheses, spaces, a leading minus, a plus and any non-ASCII character force
  // quotes. A carriage return followed by a line feed is kept as written inside the quotes, unlike
  // a lone tab or line feed.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"true", "true"},  // only Booleans become YES/NO, never the texts
      {"false", "false"},
      {"YES", "YES"},
      {"PRODUCT_NAME", "PRODUCT_NAME"},
      {"a__b", "a__b"},
      {"Foo/Bar.txt", "Foo/Bar.txt"},
      {"$inherited", "$inherited"},
      {"1.0", "1.0"},
      {"_", "_"},
      {"a___b", "\"a___b\""},
      {"a//b", "\"a//b\""},
      {"//", "\"//\""},
      {"$(SRCROOT)", "\"$(SRCROOT)\""},
      {"a b", "\"a b\""},
      {"-1", "\"-1\""},
      {"a+b", "\"a+b\""},
      {"\"\\", "\"\\\"\\\\\""},
      {"a\tb\nc", "\"a\\tb\\nc\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"caf\u00e9", "\"caf\u00e9\""},
      {"\U0001F600", "\"\U0001F600\""},
      // A quote after a prepended mark is one grapheme with it, but must still be escaped.
      {"\u0600\"", "\"\u0600\\\"\""},
      {"e\u0301\\", "\"e\u0301\\\\\""},
  };
  for (const auto& [text, written] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(validString(text), written);
    EXPECT_EQ(CommentedString(text, "comment").validString(), written);
  }
}

// Texts are checked many characters at a time: one character that is not bare, or an escape,
// is found at any length and at any place, including where those pieces meet.
TEST(ValidStringTest, EveryLengthAndPlace) {
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string bare(length, 'a');
    EXPECT_EQ(validString(bare), bare);
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << length << " " << at);
      // A single disallowed byte, whether punctuation, DEL or a byte of 0x80 or above, only adds
      // quotes and is never escaped.
      for (char c : {' ', '-', '@', '[', '`', '{', '\x7f', '\x80', '\xff'}) {
        std::string text = bare;
        text[at] = c;
        EXPECT_EQ(validString(text), "\"" + text + "\"");
      }
      std::string quoted = bare;
      quoted[at] = '"';
      // A quote stays where it was and gains a backslash, and the whole text is quoted.
      EXPECT_EQ(validString(quoted), "\"" + bare.substr(0, at) + "\\\"" + bare.substr(at + 1) + "\"");
      std::string special = bare;
      special[at] = '/';
      EXPECT_EQ(validString(special), special);
      // A second slash fits only when at is not the last place; one slash stays bare, but a pair
      // forces quotes.
      if (at + 1 < length) {
        special[at + 1] = '/';
        EXPECT_EQ(validString(special), "\"" + special + "\"");
      }
    }
  }
}

TEST(CommentedStringTest, EqualityAndHash) {
  CommentedString plain("Main.swift");
  CommentedString commented("Main.swift", "file");
  // The comment takes part in equality but not in the hash, so these unequal values hash alike.
  EXPECT_FALSE(plain == commented);
  EXPECT_EQ(std::hash<CommentedString>{}(plain), std::hash<CommentedString>{}(commented));
  // Texts compare after Unicode normalization: precomposed é and e plus a combining acute are
  // equal and hash the same.
  EXPECT_TRUE(CommentedString("caf\u00e9") == CommentedString("cafe\u0301"));
  EXPECT_EQ(std::hash<CommentedString>{}(CommentedString("caf\u00e9")),
            std::hash<CommentedString>{}(CommentedString("cafe\u0301")));
  EXPECT_FALSE(CommentedString("a", "x") == CommentedString("a", "y"));
}

TEST(PlistValueTest, DictionariesKeepTheLastValueAndCompareAsSets) {
  PlistValue value{{"isa", "PBXGroup"}, {"name", "a"}, {"name", "b"}, {CommentedString("name", "c"), "c"}};
  // Four pairs but three keys: plain name is set twice and its last value b wins, while name with
  // comment c is a separate key.
  ASSERT_EQ(value.dictionary()->size(), 3u);
  EXPECT_EQ(*value.find("name"), PlistValue("b"));
  PlistValue reordered{{CommentedString("name", "c"), "c"}, {"name", "b"}, {"isa", "PBXGroup"}};
  EXPECT_EQ(value, reordered);
  // A dictionary never equals an array, and arrays compare element by element in order.
  EXPECT_FALSE(value == PlistValue(PlistValue::Array{"PBXGroup"}));
  EXPECT_FALSE(PlistValue(PlistValue::Array{"a", "b"}) == PlistValue(PlistValue::Array{"b", "a"}));
}

TEST(PlistValueTest, UntypedValuesBecomeTexts) {
  platform::PlistDictionary settings = {
      {"TEXT", "true"},
      {"FLAG", true},
      {"OFF", false},
      {"COUNT", std::int64_t{5}},
      {"RATIO", 2.0},
      {"LIST", platform::PlistArray{"a", std::int64_t{1}, platform::PlistData{}}},
      {"WHEN", platform::PlistDate{0}},
  };
  // Booleans become YES and NO, while the text true stays as written. Integers and doubles become
  // decimal texts, with 2.0 keeping its fraction, and dates and data are dropped, inside arrays
  // too.
  PlistValue expected{{"TEXT", "true"},
                      {"FLAG", "YES"},
                      {"OFF", "NO"},
                      {"COUNT", "5"},
                      {"RATIO", "2.0"},
                      {"LIST", PlistValue::Array{"a", "1"}}};
  EXPECT_EQ(plistValue(settings), expected);
}

}  // namespace
}  // namespace tessel
