#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <string>
#include <vector>

#include "Platform/UnicodeText.hpp"

namespace {

using platform::compareUnicode;

const char* name(std::strong_ordering order) {
  return order < 0 ? "less" : order > 0 ? "greater" : "equal";
}

TEST(UnicodeTextTest, ComparesScalarsAfterNormalisationToFormC) {
  struct Case {
    std::string lhs;
    std::string rhs;
    std::strong_ordering expected;
  };
  const std::vector<Case> cases = {
      {"abc", "abc", std::strong_ordering::equal},
      {"Z", "a", std::strong_ordering::less},  // case-sensitive, by code
      {"ab", "abc", std::strong_ordering::less},  // a proper prefix first
      {"", "a", std::strong_ordering::less},
      {"\u00e9", "e\u0301", std::strong_ordering::equal},       // precomposed and decomposed é
      {"caf\u00e9.swift", "cafe\u0301.swift", std::strong_ordering::equal},
      {"e\u0301", "f", std::strong_ordering::greater},          // é is U+00E9, after f
      {"e\u0301", "e", std::strong_ordering::greater},
      {"xe\u0301", "xf", std::strong_ordering::greater},  // the differing letter takes a mark
      {"e\u0301a", "\u00e9b", std::strong_ordering::less},
      {"\u00e9 a", "\u00e9 b", std::strong_ordering::less},
      {"\u212b", "\u00c5", std::strong_ordering::equal},        // ANGSTROM SIGN is Å in form C
      {"\u1100\u1161", "\uac00", std::strong_ordering::equal},  // Hangul jamo and syllable
      {"a\u0323\u0307", "a\u0307\u0323", std::strong_ordering::equal},  // marks in canonical order
      {"\u00e9", "\U0001F600", std::strong_ordering::less},     // scalar order, not UTF-16 order
      {"\uffff", "\U00010000", std::strong_ordering::less},
      {"a\xff", "a\xfe", std::strong_ordering::greater},        // not UTF-8: bytes decide
      {"\xff", "e\u0301", std::strong_ordering::greater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lhs + " vs " + c.rhs);
    EXPECT_STREQ(name(compareUnicode(c.lhs, c.rhs)), name(c.expected));
    EXPECT_STREQ(name(compareUnicode(c.rhs, c.lhs)), name(0 <=> c.expected));
    EXPECT_EQ(platform::unicodeEqual(c.lhs, c.rhs), c.expected == 0);
  }
}

TEST(UnicodeTextTest, SortsEquivalentNamesTogether) {
  std::vector<std::string> names = {"f.swift", "cafe\u0301.swift", "Zeta", "caf\u00e9.swift", "alpha"};
  std::stable_sort(names.begin(), names.end(), platform::UnicodeLess{});
  EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "cafe\u0301.swift", "caf\u00e9.swift", "f.swift"}));
}

TEST(UnicodeTextTest, NormalisesAndValidates) {
  EXPECT_EQ(platform::normalizedNFC("cafe\u0301"), "caf\u00e9");
  EXPECT_EQ(platform::normalizedNFC("plain"), "plain");
  EXPECT_EQ(platform::normalizedNFC("bad\xff"), "bad\xff");

  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"ascii", true},
      {"\u20ac \U0010FFFF", true},
      {"\xc0\xaf", false},          // overlong
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe2\x82", false},          // cut short
      {"\x80", false},              // continuation without a lead
      {"\xf5\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(platform::isValidUtf8(c.bytes), c.valid);
  }
}

// Names are one name on a Mac's default disk when they differ only in letter case or in the
// composition of their characters; other differences keep them apart.
TEST(UnicodeTextTest, FileNamesCompareAsAMacDiskDoes) {
  struct Case {
    std::string lhs;
    std::string rhs;
    bool same;
  };
  const std::vector<Case> cases = {
      {"Rectangle.xcscheme", "rectangle.xcscheme", true},
      {"iSH+Linux", "ish+linux", true},
      {"Caf\u00e9", "CAFE\u0301", true},       // composed and decomposed, and case
      {"\u00c5ngstr\u00f6m", "a\u030angstro\u0308m", true},
      {"\u212a", "k", true},                   // the Kelvin sign is a K canonically
      {"\u0391\u03b8\u03ae\u03bd\u03b1", "\u03b1\u0398\u0397\u039d\u0391", false},  // accent differs
      {"\u0391\u03b8\u03ae\u03bd\u03b1", "\u03b1\u0398\u0389\u039d\u0391", true},
      {"seq.json", "seq.json ", false},
      {"Seq\xff.json", "seq\xff.json", true},     // not UTF-8: ASCII letters still fold
      {"Seq\xff.json", "Seq\xfe.json", false},
      {"a", "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lhs) + " / " + testing::PrintToString(c.rhs));
    EXPECT_EQ(platform::sameFileName(c.lhs, c.rhs), c.same);
    EXPECT_EQ(platform::fileNameKey(c.lhs) == platform::fileNameKey(c.rhs), c.same);
  }
}

// The one set of text rules: what a plain text file and an XML document cannot hold, the two ways
// XML escapes, and the readable form of a faulty text.
TEST(UnicodeTextTest, TextRules) {
  using platform::TextFault;
  struct Case {
    std::string text;
    TextFault plain;
    TextFault xml;
    const char* markup;     // escaped for a property list's text; null when refused
    const char* attribute;  // escaped for an attribute value; null when refused
    const char* readable;
  };
  const Case cases[] = {
      {"a&b<c>'d\"", TextFault::none, TextFault::none, "a&amp;b&lt;c&gt;'d\"", "a&amp;b&lt;c&gt;&apos;d&quot;",
       "a&b<c>'d\""},
      {"t\tl\nr\r", TextFault::none, TextFault::none, "t\tl\nr\r", "t&#9;l&#10;r&#13;", "t\tl\nr\r"},
      {"caf\u00e9 \U0001F600 \uFFFD", TextFault::none, TextFault::none, "caf\u00e9 \U0001F600 \uFFFD",
       "caf\u00e9 \U0001F600 \uFFFD", "caf\u00e9 \U0001F600 \uFFFD"},
      {std::string("a\0b", 3), TextFault::zeroCharacter, TextFault::zeroCharacter, nullptr, nullptr, "a\uFFFDb"},
      {"bell\x07", TextFault::none, TextFault::notXMLCharacter, nullptr, nullptr, "bell\x07"},
      {"\xEF\xBF\xBE", TextFault::none, TextFault::notXMLCharacter, nullptr, nullptr, "\xEF\xBF\xBE"},  // U+FFFE
      {"\xEF\xBF\xBF", TextFault::none, TextFault::notXMLCharacter, nullptr, nullptr, "\xEF\xBF\xBF"},  // U+FFFF
      {"\xEE\x80\x80", TextFault::none, TextFault::none, "\xEE\x80\x80", "\xEE\x80\x80", "\xEE\x80\x80"},  // U+E000
      {"caf\xE9!", TextFault::invalidUTF8, TextFault::invalidUTF8, nullptr, nullptr, "caf\uFFFD!"},
      {"\xE2\x82", TextFault::invalidUTF8, TextFault::invalidUTF8, nullptr, nullptr, "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(platform::textFault(c.text), c.plain);
    EXPECT_EQ(platform::xmlTextFault(c.text), c.xml);
    for (const auto& [escapes, expected] : {std::pair{platform::XMLEscapes::markup, c.markup},
                                            std::pair{platform::XMLEscapes::attribute, c.attribute}}) {
      std::string out = "<";
      const TextFault fault = platform::appendEscapedXML(out, c.text, escapes);
      EXPECT_EQ(fault, c.xml);
      if (expected) {
        EXPECT_EQ(out, "<" + std::string(expected));
      }
    }
    std::string readable;
    platform::appendReplacingFaults(readable, c.text);
    EXPECT_EQ(readable, c.readable);
  }
  EXPECT_TRUE(platform::isXMLCharacter(0x10FFFF));
  EXPECT_FALSE(platform::isXMLCharacter(0xD800));
  EXPECT_FALSE(platform::isXMLCharacter(0x110000));
}

}  // namespace
