/*
 * Checks the property list readers against expected trees and errors: readOldStylePropertyList for
 * the text form with its error cases, lines and columns, and readPropertyList for text, XML and
 * binary input, including depth and size limits, integer ranges, zero characters and repeated
 * keys. Binary inputs are built either by libplist from a tree or byte by byte with binaryPlist
 * and its helpers, which allow layouts libplist would never write. PrintTo lets gtest print a
 * PropertyList tree in failure messages.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"

namespace platform {

// Readable trees in failure messages.
void PrintTo(const PropertyList& value, std::ostream* out) {
  // gtest finds this overload by argument-dependent lookup in the platform namespace; each type
  // prints so that unequal trees look different, a real with an r suffix so 2r is told from the
  // integer 2, and data as decimal byte values.
  switch (value.type()) {
    case PropertyList::Type::string: *out << '"' << *value.string() << '"'; break;
    case PropertyList::Type::integer: *out << value.integerText(); break;
    case PropertyList::Type::real: *out << *value.real() << 'r'; break;
    case PropertyList::Type::boolean: *out << (*value.boolean() ? "true" : "false"); break;
    case PropertyList::Type::date: *out << "date(" << value.date()->secondsSinceReferenceDate << ')'; break;
    case PropertyList::Type::data:
      *out << '<';
      for (auto byte : *value.data()) *out << static_cast<int>(byte) << ' ';
      *out << '>';
      break;
    case PropertyList::Type::array:
      *out << '(';
      // Containers recurse, so a nested tree prints in full, each item followed by a comma.
      for (const auto& item : *value.array()) PrintTo(item, out), *out << ", ";
      *out << ')';
      break;
    case PropertyList::Type::dictionary:
      *out << '{';
      for (const auto& [key, item] : *value.dictionary()) *out << key << " = ", PrintTo(item, out), *out << "; ";
      *out << '}';
      break;
  }
}

}  // namespace platform

namespace {

using platform::PlistArray;
using platform::PlistData;
using platform::PlistDate;
using platform::PlistDictionary;
using platform::PropertyList;
using platform::PropertyListError;
using Case = PropertyListError::Case;

PropertyList text(std::string value) { return PropertyList(std::move(value)); }

// ---------------------------------------------------------------------------------------------
// Old-style text: malformed input

struct Malformed {
  std::string input;
  Case expected;
  // Line and column are 1-based for the text form; the XML and binary cases carry no position and
  // expect 0 for both.
  std::size_t line;
  std::size_t column;
};

// Takes the reader as a function pointer so one table of cases serves both
// readOldStylePropertyList and readPropertyList; an exception of any other type is not caught here
// and fails the test.
void expectFailure(const Malformed& example, PropertyList (*read)(std::string_view)) {
  try {
    read(example.input);
    ADD_FAILURE() << "read without error";
  } catch (const PropertyListError& error) {
    EXPECT_EQ(error.errorCase(), example.expected) << error.description();
    EXPECT_EQ(error.line(), example.line) << error.description();
    EXPECT_EQ(error.column(), example.column) << error.description();
  }
}

TEST(OldStylePropertyListReaderTest, MalformedInputGivesTheCaseAndPositionOfTheOffendingCharacter) {
  const std::vector<Malformed> examples = {
      {"", Case::emptyInput, 1, 1},
      {"  \n\t ", Case::emptyInput, 2, 3},
      {"// only a comment", Case::emptyInput, 1, 18},
      {"\xEF\xBB\xBF", Case::emptyInput, 1, 1},
      {"{", Case::unexpectedEnd, 1, 2},
      {"{ a = b;", Case::unexpectedEnd, 1, 9},
      {"{ a = ", Case::unexpectedEnd, 1, 7},
      {"{ a", Case::unexpectedEnd, 1, 4},
      {"(a, b", Case::unexpectedEnd, 1, 6},
      {"{ a = b; }  x", Case::trailingContent, 1, 13},
      {"{ a = b; };", Case::trailingContent, 1, 11},
      {"a b", Case::trailingContent, 1, 3},
      {"\"abc", Case::unterminatedString, 1, 1},
      {"{ a = \"abc\\\"; }", Case::unterminatedString, 1, 7},
      {"{ a = 'abc; }", Case::unterminatedString, 1, 7},
      {"\"abc\\", Case::unterminatedString, 1, 1},
      {"{\n\ta = b;\n\tc = \"x\n", Case::unterminatedString, 3, 6},
      {"/* never closed", Case::unterminatedComment, 1, 1},
      {"{ a = b; /* x */ c = d; /* y *", Case::unterminatedComment, 1, 25},
      {"{ a = b /*/; }", Case::unterminatedComment, 1, 9},
      {"<0fbd", Case::unterminatedData, 1, 1},
      {"{ d = <0fbdx>; }", Case::invalidData, 1, 12},
      {"<0f /* c */ bd>", Case::invalidData, 1, 5},
      {"<0fb>", Case::oddHexDigits, 1, 5},
      {"{ a = ; }", Case::expectedValue, 1, 7},
      {"( a, , b )", Case::expectedValue, 1, 6},
      {"( , )", Case::expectedValue, 1, 3},
      {"}", Case::expectedValue, 1, 1},
      {"\x01", Case::expectedValue, 1, 1},
      {"\xEF\xBB\xBF=", Case::expectedValue, 1, 1},
      {"{ a = $(SRCROOT); }", Case::missingSemicolon, 1, 8},
      {"{ = b; }", Case::expectedKey, 1, 3},
      {"{ (a) = b; }", Case::expectedKey, 1, 3},
      {"{ <00> = b; }", Case::expectedKey, 1, 3},
      {"{ a b; }", Case::missingEquals, 1, 5},
      {"{ a; }", Case::missingEquals, 1, 4},
      {"{ a = b }", Case::missingSemicolon, 1, 9},
      {"{ a = b c = d; }", Case::missingSemicolon, 1, 9},
      {"{ a = \"x\" \"y\"; }", Case::missingSemicolon, 1, 11},
      {"{ a = b, }", Case::missingSemicolon, 1, 8},
      {"( a b )", Case::missingComma, 1, 5},
      {"( a; )", Case::missingComma, 1, 4},
      {"{ a = \"\xFF\"; }", Case::invalidUTF8, 1, 8},
      {"{ a = caf\xC3; }", Case::invalidUTF8, 1, 10},
      {"{ a = \"\xC0\xAF\"; }", Case::invalidUTF8, 1, 8},
      {"{ a = \"\xED\xA0\x80\"; }", Case::invalidUTF8, 1, 8},
      {"{ a = \"\xF4\x90\x80\x80\"; }", Case::invalidUTF8, 1, 8},
      {"{ a = \"\\\xE9\"; }", Case::invalidUTF8, 1, 9},
      {"{ \xE9t\xE9 = b; }", Case::invalidUTF8, 1, 3},
      {"\"\\Uzz\"", Case::invalidUnicodeEscape, 1, 2},
      {"\"\\U\"", Case::invalidUnicodeEscape, 1, 2},
      {"\"\\UD83D\\U\"", Case::invalidUnicodeEscape, 1, 8},
      {"\"\\UD83D\"", Case::unpairedSurrogate, 1, 2},
      {"\"\\UDE00\"", Case::unpairedSurrogate, 1, 2},
      {"\"\\UD83D\\U0041\"", Case::unpairedSurrogate, 1, 2},
      {"\"ab\\UD83Dx\"", Case::unpairedSurrogate, 1, 4},
      {std::string(513, '('), Case::tooDeep, 1, 513},
      {std::string(600, '{'), Case::expectedKey, 1, 2},
      {"{a=" + std::string(520, '('), Case::tooDeep, 1, 515},
      // Columns count characters, not bytes: "é" is one column.
      {"{ \xC3\xA9 = x y; }", Case::missingSemicolon, 1, 9},
  };
  // In "{ a = $(SRCROOT); }" the "$" is a whole bare string and the "(" after it, column 8, stands
  // where a semicolon is missing; the "," at column 8 of "{ a = b, }" fails the same way.
  for (const auto& example : examples) {
    // PrintToString escapes control and non-ASCII bytes, so a failing row's input shows legibly in
    // the trace.
    SCOPED_TRACE(::testing::PrintToString(example.input));
    expectFailure(example, platform::readOldStylePropertyList);
  }
}

// The same text reaches a caller through every accessor of platform::Error, the free
// localizedDescription and what(); inFile adds a "Cannot read" prefix with the path while the code
// and path stay available.
TEST(OldStylePropertyListReaderTest, ErrorTextNamesPositionAndReason) {
  try {
    platform::readOldStylePropertyList("{\n\ta = b;\n\tc = \"x\n");
    FAIL() << "read without error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.domain(), "Platform.PropertyListError");
    EXPECT_EQ(error.code(), static_cast<int>(Case::unterminatedString));
    EXPECT_EQ(error.description(), "line 3, column 6: unterminated string");
    EXPECT_EQ(error.localizedDescription(), "line 3, column 6: unterminated string");
    EXPECT_EQ(platform::localizedDescription(error), "line 3, column 6: unterminated string");
    EXPECT_STREQ(error.what(), "line 3, column 6: unterminated string");
  }
  // An error made without a line and column prints its reason alone, with no position prefix.
  EXPECT_EQ(PropertyListError(Case::invalidXML).description(), "not a valid XML property list");
  // Told of its file, the error names it as the file errors do, and keeps its case and place.
  const PropertyListError inFile = PropertyListError(Case::invalidUTF8, 2, 7).inFile("/p/project.pbxproj");
  EXPECT_EQ(inFile.description(), "Cannot read /p/project.pbxproj: line 2, column 7: invalid UTF-8");
  EXPECT_EQ(inFile.path(), "/p/project.pbxproj");
  EXPECT_EQ(inFile.code(), static_cast<int>(Case::invalidUTF8));
  EXPECT_EQ(PropertyListError(Case::invalidXML).inFile("a.plist").description(), "Cannot read a.plist: not a valid XML property list");
}

// ---------------------------------------------------------------------------------------------
// Old-style text: well-formed input

struct WellFormed {
  std::string input;
  PropertyList expected;
};

TEST(OldStylePropertyListReaderTest, ReadsWellFormedInputIntoItsTree) {
  const std::vector<WellFormed> examples = {
      // Strings: bare with every character Xcode leaves bare, quoted both ways, empty.
      {"abc", text("abc")},
      {"a_b$c/d:e.f-g", text("a_b$c/d:e.f-g")},
      {"com.apple.product-type.framework", text("com.apple.product-type.framework")},
      {"/usr/bin/env", text("/usr/bin/env")},
      {"caf\xC3\xA9", text("caf\xC3\xA9")},
      {"\"a b\"", text("a b")},
      {"\"\"", text("")},
      {"''", text("")},
      {"'say \"hi\"'", text("say \"hi\"")},
      {"\"it's\"", text("it's")},
      {"\"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\"", text("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")},
      {"\"line\r\nbreak\ttab\"", text("line\r\nbreak\ttab")},
      // Every escape.
      {R"("\\ \" \' \n \t \r \a \b \f \v")", text("\\ \" ' \n \t \r \a \b \f \v")},
      {R"('\'\"')", text("'\"")},
      {R"("\101\0\7\1011\351")", text(std::string("A\0\aA1\xC3\xA9", 7))},
      {R"("\U00e9\U41\U20AC1")", text("\xC3\xA9" "A\xE2\x82\xAC" "1")},
      {R"("\UD83D\UDE00!")", text("\xF0\x9F\x98\x80!")},
      {R"("\ud83d")", text("ud83d")},
      // Undefined escapes keep the character.
      {R"("\x\/\q\$")", text("x/q$")},
      {"\"a\\\nb\"", text("a\nb")},
      {"\"\\\xC3\xA9\"", text("\xC3\xA9")},
      // Data.
      {"<0fBD 12\n\t34>", PropertyList(PlistData{0x0F, 0xBD, 0x12, 0x34})},
      {"<>", PropertyList(PlistData{})},
      {"< >", PropertyList(PlistData{})},
      // Containers, empty and nested, trailing comma or none.
      {"{}", PropertyList(PlistDictionary{})},
      {"()", PropertyList(PlistArray{})},
      {"( )", PropertyList(PlistArray{})},
      {"(a,)", PropertyList(PlistArray{text("a")})},
      {"(a, \"b\")", PropertyList(PlistArray{text("a"), text("b")})},
      {"{a=(b,{c=<00>;},());d={};}",
       PropertyList(PlistDictionary{
           {"a", PropertyList(PlistArray{text("b"), PropertyList(PlistDictionary{{"c", PropertyList(PlistData{0})}}),
                                         PropertyList(PlistArray{})})},
           {"d", PropertyList(PlistDictionary{})}})},
      {"{\"a b\" = 'c'; 1.5 = -2;}", PropertyList(PlistDictionary{{"a b", text("c")}, {"1.5", text("-2")}})},
      // Comments wherever whitespace may stand, also directly after a bare string.
      {"/*a*/{/*b*/k/*c*/=/*d*/v/*e*/;//f\n}/*g*/", PropertyList(PlistDictionary{{"k", text("v")}})},
      {"(/*a*/x/*b*/,//c\ny/*d*/,/**/)", PropertyList(PlistArray{text("x"), text("y")})},
      {"{k=a/b;}", PropertyList(PlistDictionary{{"k", text("a/b")}})},
      {"{k=a//c\n;}", PropertyList(PlistDictionary{{"k", text("a")}})},
      {"{k = \"/* not a comment */\";}", PropertyList(PlistDictionary{{"k", text("/* not a comment */")}})},
      {"// !$*UTF8*$!\n{\r\n\ta = b; // trailing\r\n}\r\n", PropertyList(PlistDictionary{{"a", text("b")}})},
      {"x // no line break at the end", text("x")},
      {"/***/x/* ** / */", text("x")},
      // Byte-order mark.
      {"\xEF\xBB\xBF{a=b;}", PropertyList(PlistDictionary{{"a", text("b")}})},
      // A repeated key keeps its first position and its last value.
      {"{a=1;b=2;a=3;}", PropertyList(PlistDictionary{{"a", text("3")}, {"b", text("2")}})},
      {"{a=1;'a'=(x);\"a\"=y;}", PropertyList(PlistDictionary{{"a", text("y")}})},
  };
  // A read that throws becomes a failure naming the error, so the remaining examples still run.
  for (const auto& example : examples) {
    SCOPED_TRACE(::testing::PrintToString(example.input));
    try {
      EXPECT_EQ(platform::readOldStylePropertyList(example.input), example.expected);
    } catch (const PropertyListError& error) {
      ADD_FAILURE() << error.description();
    }
  }
}

// Runs of whitespace, bare text and quoted text are scanned in blocks: whatever character ends or
// continues a run, at whatever distance from its start, the run must end exactly where it does.
TEST(OldStylePropertyListReaderTest, RunsEndAtTheirFirstForeignCharacterWherever) {
  // The last entry is a two-byte character; every other one is a single byte.
  const std::string bare = "_$/:.-+@~#%&*?!|^[]`09AZaz\xC3\xA9";
  // Every length from 1 to 40 with the odd character at every position puts the end of a run
  // before, at and after any block edge within that length.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
      // A bare character in a bare run; `/` stays bare unless a comment follows.
      for (std::size_t i = 0; i < bare.size(); ++i) {
        std::string token(length, 'x');
        // A lead byte at or above 0x80 marks the two-byte character, which is inserted whole here
        // and skipped whole by the increment below.
        const std::size_t width = static_cast<unsigned char>(bare[i]) >= 0x80 ? 2 : 1;
        token.replace(at, 1, bare.substr(i, width));
        i += width - 1;
        EXPECT_EQ(platform::readOldStylePropertyList("(" + token + ")"), PropertyList(PlistArray{text(token)}));
      }
      // Whitespace, a comment or a comma ends a bare run.
      if (at > 0) {
        const std::string before(at, 'x'), after(length - at, 'y');
        // The empty end leaves the comma alone to stop the run.
        for (std::string end : {"", " ", "\t", "\n", "/*c*/", "//c\n"}) {
          SCOPED_TRACE(::testing::PrintToString(end));
          EXPECT_EQ(platform::readOldStylePropertyList("(" + before + end + "," + after + ")"),
                    PropertyList(PlistArray{text(before), text(after)}));
        }
      }
      // Any character other than the quote or a backslash inside quoted text, and a whitespace run
      // of this length before a value.
      for (int c = 1; c < 0x80; ++c) {
        // The quote would close the text and a backslash would start an escape, so only these two
        // are left out; control characters and the single quote stay as they are.
        if (c == '"' || c == '\\') continue;
        std::string quoted(length, 'x');
        quoted[at] = static_cast<char>(c);
        EXPECT_EQ(platform::readOldStylePropertyList("\"" + quoted + "\""), text(quoted));
      }
      // at spaces then length - at tabs, so every mix of the two whitespace characters at every
      // run length stands before the value.
      std::string spaced(at, ' ');
      spaced.append(length - at, '\t').append("v");
      EXPECT_EQ(platform::readOldStylePropertyList("(" + spaced + ")"), PropertyList(PlistArray{text("v")}));
    }
  }
}

// After 5000 distinct keys, every seventh key from k0 is set again to w, 715 repeats in all; the
// size must stay 5000 and each key keep its first place, so k7 holds w while k8 keeps v8.
TEST(OldStylePropertyListReaderTest, LargeDictionaryKeepsOrderAndReplacesRepeatedKeysInPlace) {
  auto name = [](char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); };
  std::string input = "{";
  for (int i = 0; i < 5000; ++i) input.append(name('k', i)).append(" = ").append(name('v', i)).append(";");
  for (int i = 0; i < 5000; i += 7) input.append(name('k', i)).append(" = w;");
  input += "}";
  const PropertyList tree = platform::readOldStylePropertyList(input);
  const auto& entries = *tree.dictionary();
  ASSERT_EQ(entries.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(entries[i].first, name('k', i));
    ASSERT_EQ(*entries[i].second.string(), i % 7 == 0 ? "w" : name('v', i));
  }
}

TEST(OldStylePropertyListReaderTest, NestingUpToTheLimitIsRead) {
  const std::size_t depth = platform::kMaxPropertyListDepth;
  PropertyList tree = platform::readOldStylePropertyList(std::string(depth, '(') + std::string(depth, ')'));
  std::size_t seen = 0;
  // Follows the first child downward; the innermost array is empty yet still counts, so a single
  // "()" gives seen = 1 through the increment before the break.
  for (const PropertyList* node = &tree; node->array(); ++seen) {
    node = node->array()->empty() ? nullptr : &node->array()->front();
    if (!node) {
      ++seen;
      break;
    }
  }
  EXPECT_EQ(seen, depth);
}

// ---------------------------------------------------------------------------------------------
// All forms through readPropertyList

struct PlistFree {
  // Lets unique_ptr release libplist trees with plist_free, so a tree is freed even when an ASSERT
  // returns early.
  void operator()(void* node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

std::string toBinary(plist_t root) {
  char* bytes = nullptr;
  std::uint32_t length = 0;
  // plist_to_bin allocates the bytes; they are copied into the string before plist_to_bin_free
  // releases them.
  plist_to_bin(root, &bytes, &length);
  std::string result(bytes, length);
  plist_to_bin_free(bytes);
  return result;
}

// A binary property list assembled by hand: each object's encoded bytes, two-byte references.
std::string binaryPlist(const std::vector<std::string>& objects, std::uint64_t top = 0) {
  // Lays out the header, each object in turn, a table of four-byte big-endian offsets and a
  // 32-byte trailer; with one three-byte object, the object sits at offset 8, the table at 11
  // holds 00 00 00 08, and the trailer records one object, top object 0 and table offset 11.
  std::string bytes = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += object;
  }
  const std::uint64_t tableOffset = bytes.size();
  for (auto offset : offsets) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(offset >> shift);
  }
  // Bytes 8, 16 and 24 of the trailer start the big-endian object count, top object index and
  // table offset, eight bytes each.
  std::string trailer(32, '\0');
  trailer[6] = 4;  // offset size
  trailer[7] = 2;  // reference size
  for (int i = 0; i < 8; ++i) {
    trailer[8 + i] = static_cast<char>(static_cast<std::uint64_t>(objects.size()) >> (56 - 8 * i));
    trailer[16 + i] = static_cast<char>(top >> (56 - 8 * i));
    trailer[24 + i] = static_cast<char>(tableOffset >> (56 - 8 * i));
  }
  return bytes + trailer;
}

// A reference is the object's index as two big-endian bytes, matching the reference size written
// into the trailer.
std::string reference(std::uint16_t object) { return {static_cast<char>(object >> 8), static_cast<char>(object & 0xFF)}; }

// An array object holding the given references.
std::string arrayObject(const std::vector<std::uint16_t>& children) {
  // The child count shares its byte with the array marker, so this layout holds only for fewer
  // than 16 children; the tests here use at most 14.
  std::string object(1, static_cast<char>(0xA0 | children.size()));
  for (auto child : children) object += reference(child);
  return object;
}

std::string dateObject(double seconds) {
  // The marker byte is followed by the double's eight bytes in the reverse of their order in
  // memory.
  std::string object(1, '\x33');
  unsigned char raw[8];
  std::memcpy(raw, &seconds, 8);
  for (int i = 7; i >= 0; --i) object += static_cast<char>(raw[i]);
  return object;
}

TEST(PropertyListReaderTest, ReadsXmlIntoTheSameTree) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleName</key>
	<string>Caf&#233; &amp; Bar</string>
	<key>Count</key>
	<integer>42</integer>
	<key>Offset</key>
	<integer>-5</integer>
	<key>Ratio</key>
	<real>0.25</real>
	<key>Enabled</key>
	<true/>
	<key>Hidden</key>
	<false/>
	<key>Created</key>
	<date>2001-01-02T00:00:00Z</date>
	<key>Blob</key>
	<data>AAEC/w==</data>
	<key>Items</key>
	<array>
		<string>a</string>
		<dict/>
	</array>
</dict>
</plist>
)";
  // The character reference becomes the two UTF-8 bytes of one character and &amp; an ampersand;
  // the date one day after the reference date is 86400 seconds, and the base64 data gives bytes 0,
  // 1, 2 and 255.
  const PropertyList expected(PlistDictionary{
      {"CFBundleName", text("Caf\xC3\xA9 & Bar")},
      {"Count", PropertyList(42)},
      {"Offset", PropertyList(-5)},
      {"Ratio", PropertyList(0.25)},
      {"Enabled", PropertyList(true)},
      {"Hidden", PropertyList(false)},
      {"Created", PropertyList(PlistDate{86400})},
      {"Blob", PropertyList(PlistData{0, 1, 2, 255})},
      {"Items", PropertyList(PlistArray{text("a"), PropertyList(PlistDictionary{})})},
  });
  EXPECT_EQ(platform::readPropertyList(xml), expected);
  // A byte-order mark and whitespace before the XML declaration still give the same tree.
  EXPECT_EQ(platform::readPropertyList("\xEF\xBB\xBF\n  " + xml), expected);
}

TEST(PropertyListReaderTest, ReadsBinaryIntoTheSameTree) {
  PlistHandle root(plist_new_dict());
  plist_dict_set_item(root.get(), "name", plist_new_string("n\xC3\xA4me"));
  // libplist is handed the 64 bits of -7 as an unsigned number; the expected tree reads them back
  // as the signed -7.
  plist_dict_set_item(root.get(), "negative", plist_new_uint(static_cast<std::uint64_t>(-7)));
  // 2^53 + 1 has no exact double, so equality with the expected integer shows the value never
  // passed through a real.
  plist_dict_set_item(root.get(), "large", plist_new_uint(9007199254740993ull));
  plist_dict_set_item(root.get(), "real", plist_new_real(-1.5));
  plist_dict_set_item(root.get(), "flag", plist_new_bool(1));
  plist_dict_set_item(root.get(), "when", plist_new_date(86400, 0));
  plist_dict_set_item(root.get(), "bytes", plist_new_data("\x00\xFF", 2));
  // A UID comes back as a dictionary whose single key CF$UID holds its number.
  plist_dict_set_item(root.get(), "uid", plist_new_uid(3));
  plist_t items = plist_new_array();
  plist_array_append_item(items, plist_new_string("x"));
  plist_array_append_item(items, plist_new_array());
  plist_dict_set_item(root.get(), "items", items);

  const PropertyList expected(PlistDictionary{
      {"name", text("n\xC3\xA4me")},
      {"negative", PropertyList(std::int64_t{-7})},
      {"large", PropertyList(std::int64_t{9007199254740993})},
      {"real", PropertyList(-1.5)},
      {"flag", PropertyList(true)},
      {"when", PropertyList(PlistDate{86400})},
      {"bytes", PropertyList(PlistData{0x00, 0xFF})},
      {"uid", PropertyList(PlistDictionary{{"CF$UID", PropertyList(3)}})},
      {"items", PropertyList(PlistArray{text("x"), PropertyList(PlistArray{})})},
  });
  EXPECT_EQ(platform::readPropertyList(toBinary(root.get())), expected);
  // libplist hands out the fraction of a date without its sign.
  EXPECT_EQ(platform::readPropertyList(binaryPlist({dateObject(-1.5)})), PropertyList(PlistDate{-1.5}));
  EXPECT_EQ(platform::readPropertyList(binaryPlist({dateObject(1.25)})), PropertyList(PlistDate{1.25}));
}

TEST(PropertyListReaderTest, IntegersAboveTheSignedRangeKeepTheirValue) {
  const std::string xml =
      "<plist version=\"1.0\"><array><integer>18446744073709551615</integer>"
      "<integer>9223372036854775808</integer><integer>9223372036854775807</integer>"
      "<integer>-1</integer><integer>-9223372036854775808</integer></array></plist>";
  const PropertyList expected(PlistArray{
      PropertyList(std::uint64_t{18446744073709551615ull}), PropertyList(std::uint64_t{9223372036854775808ull}),
      PropertyList(std::int64_t{9223372036854775807}), PropertyList(std::int64_t{-1}),
      PropertyList(std::numeric_limits<std::int64_t>::min())});
  plist_t raw = nullptr;
  plist_from_xml(xml.c_str(), static_cast<std::uint32_t>(xml.size()), &raw);
  PlistHandle parsed(raw);
  ASSERT_TRUE(parsed);
  // Both the XML text and libplist's binary form of the same tree must read alike.
  for (const auto& bytes : {xml, toBinary(parsed.get())}) {
    SCOPED_TRACE(bytes.substr(0, 6));
    const PropertyList read = platform::readPropertyList(bytes);
    EXPECT_EQ(read, expected);
    const auto& items = *read.array();
    // largeInteger holds only for values above the signed maximum, the first two items.
    EXPECT_TRUE(items[0].largeInteger());
    EXPECT_TRUE(items[1].largeInteger());
    EXPECT_FALSE(items[2].largeInteger());
    EXPECT_FALSE(items[3].largeInteger());
    EXPECT_FALSE(items[4].largeInteger());
  }
  // The same 64 bits are a different number as signed and as unsigned.
  EXPECT_NE(PropertyList(std::uint64_t{18446744073709551615ull}), PropertyList(std::int64_t{-1}));
  // The double literal rounds to 2^64, yet the test expects it to equal the largest unsigned
  // integer.
  EXPECT_EQ(PropertyList(std::uint64_t{18446744073709551615ull}), PropertyList(18446744073709551615.0));
  EXPECT_FALSE(PropertyList(std::uint64_t{5}).largeInteger());
  // A small value given as unsigned is not large and equals the same value given as a signed int.
  EXPECT_EQ(PropertyList(std::uint64_t{5}), PropertyList(5));
}

TEST(PropertyListReaderTest, ReadsOldStyleTextAndItsErrors) {
  EXPECT_EQ(platform::readPropertyList("{ a = <01>; }"), PropertyList(PlistDictionary{{"a", PropertyList(PlistData{1})}}));
  // readPropertyList passes old-style errors through with their case and position.
  expectFailure({"<0fb>", Case::oddHexDigits, 1, 5}, platform::readPropertyList);
  expectFailure({"", Case::emptyInput, 1, 1}, platform::readPropertyList);
}

TEST(PropertyListReaderTest, MalformedXmlAndBinaryGiveTheirCases) {
  // Deep enough to overflow libplist's stack, were it not stopped before.
  std::string nestedXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (int i = 0; i < 300'000; ++i) nestedXml += "<array>";
  for (int i = 0; i < 300'000; ++i) nestedXml += "</array>";
  nestedXml += "</plist>";

  PlistHandle small(plist_new_dict());
  plist_dict_set_item(small.get(), "key", plist_new_string("value"));
  const std::string binary = toBinary(small.get());

  // Each array holds the next one twice: 2^40 values once expanded, from a few hundred bytes.
  std::vector<std::string> shared;
  // Object i refers twice to object i + 1, and object 40, the empty array, ends the chain.
  for (std::uint16_t i = 0; i < 40; ++i) shared.push_back(arrayObject({static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 1)}));
  shared.push_back(arrayObject({}));

  std::vector<std::string> deep;
  // 600 arrays, each holding only the next, make a chain deeper than the limit with no object
  // repeated.
  for (std::uint16_t i = 0; i < 600; ++i) deep.push_back(arrayObject({static_cast<std::uint16_t>(i + 1)}));
  deep.push_back(arrayObject({}));

  // The XML and binary cases carry no position, so line and column are expected as 0. The array
  // that contains itself refers to object 0, its own index; the next refers to object 5 in a table
  // of one object; and top 3 names an object past the only one.
  const std::vector<Malformed> examples = {
      {"<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>", Case::invalidXML, 0, 0},
      {"<plist version=\"1.0\"><string>unterminated</plist>", Case::invalidXML, 0, 0},
      {"<!DOCTYPE plist>", Case::invalidXML, 0, 0},
      {nestedXml, Case::tooDeep, 0, 0},
      {"bplist00", Case::invalidBinary, 0, 0},
      {"bplist00" + std::string(40, '\0'), Case::invalidBinary, 0, 0},
      {binary.substr(0, binary.size() - 1), Case::invalidBinary, 0, 0},
      {"bplist15" + binary.substr(8), Case::invalidBinary, 0, 0},
      {binaryPlist({arrayObject({0})}), Case::invalidBinary, 0, 0},      // contains itself
      {binaryPlist({arrayObject({5})}), Case::invalidBinary, 0, 0},      // names no object
      {binaryPlist({arrayObject({})}, 3), Case::invalidBinary, 0, 0},    // top object missing
      {binaryPlist(shared), Case::tooLarge, 0, 0},
      {binaryPlist(deep), Case::tooDeep, 0, 0},
      {binaryPlist({dateObject(3e9)}), Case::dateOutOfRange, 0, 0},
      // Keys with a zero character, which libplist would cut short or stop the process on.
      {binaryPlist({"\xD1" + reference(1) + reference(2), std::string("\x53" "a\0b", 4), "\x51v"}), Case::invalidBinary, 0, 0},
      {binaryPlist({"\xD1" + reference(1) + reference(2), std::string("\x62\0a\0\0", 5), "\x51v"}), Case::invalidBinary, 0, 0},
      {std::string("<plist version=\"1.0\"><dict><key>a\0b</key><string>v</string></dict></plist>", 74), Case::invalidXML, 0, 0},
      // Values with a zero character, which libplist would cut short at it.
      {binaryPlist({"\xD1" + reference(1) + reference(2), "\x51k", std::string("\x53" "a\0b", 4)}), Case::invalidBinary, 0, 0},
      {binaryPlist({"\xA1" + reference(1), std::string("\x62\0a\0\0", 5)}), Case::invalidBinary, 0, 0},
      {binaryPlist({std::string("\x51\0", 2)}), Case::invalidBinary, 0, 0},
  };
  for (const auto& example : examples) {
    SCOPED_TRACE(::testing::PrintToString(example.input.substr(0, 60)));
    expectFailure(example, platform::readPropertyList);
  }
}

TEST(PropertyListReaderTest, XmlIntegersOutsideTheModelsRangeAreRefused) {
  // The range is -2^63 to 2^64-1; libplist would keep the nearest bound, or another number.
  const char* outside[] = {
      "18446744073709551616",  "-18446744073709551616", "-9223372036854775809", "99999999999999999999999",
      "0x10000000000000000",   " \n 18446744073709551616 ", "<![CDATA[18446744073709551616]]>",
  };
  // Each number sits in an integer element of a dictionary and must be refused rather than kept as
  // a bound or another number; hex, surrounding whitespace and CDATA check that none of these
  // forms slips past the range test.
  for (const char* number : outside) {
    SCOPED_TRACE(number);
    const std::string xml = std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>n</key><integer>") +
                            number + "</integer></dict></plist>";
    expectFailure({xml, Case::integerOutOfRange, 0, 0}, platform::readPropertyList);
  }
  // Numbers at the bounds, and texts that only look like an integer element, are read.
  const std::pair<std::string, PropertyList> inside[] = {
      {"<integer>18446744073709551615</integer>", PropertyList(std::numeric_limits<std::uint64_t>::max())},
      {"<integer>-9223372036854775808</integer>", PropertyList(std::numeric_limits<std::int64_t>::min())},
      {"<integer>0x10</integer>", PropertyList(16)},
      {"<integer/>", PropertyList(0)},
      {"<string><![CDATA[<integer>18446744073709551616]]></string>", text("<integer>18446744073709551616")},
      {"<!-- <integer>18446744073709551616</integer> --><integer>1</integer>", PropertyList(1)},
  };
  // The hex text 0x10 reads as 16 and an empty element as 0; the CDATA and the comment only
  // contain the text of an oversized integer element, so no integer is read from them.
  for (const auto& [element, expected] : inside) {
    SCOPED_TRACE(element);
    EXPECT_EQ(platform::readPropertyList("<plist version=\"1.0\">" + element + "</plist>"), expected);
  }
}

TEST(PropertyListReaderTest, XmlNestedUpToTheLimitIsRead) {
  // Comments, character data and empty elements do not count towards the nesting.
  std::string xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<!-- <array><array> -->\n<array><array/><dict/>\n";
  // The outer array is level one and each pass adds a level, so the innermost array sits at
  // kMaxPropertyListDepth; each string's CDATA and the commented tags must add no level.
  for (std::size_t i = 1; i < platform::kMaxPropertyListDepth; ++i) xml += "<array><string><![CDATA[<dict>]]></string>\n";
  for (std::size_t i = 0; i < platform::kMaxPropertyListDepth; ++i) xml += "</array>";
  xml += "\n</plist>\n";
  const PropertyList tree = platform::readPropertyList(xml);
  std::size_t depth = 0;
  // Walks the last child, the next array, and counts each array on the path.
  for (const PropertyList* node = &tree; node && node->array(); ++depth) {
    node = node->array()->empty() ? nullptr : &node->array()->back();
  }
  EXPECT_EQ(depth, platform::kMaxPropertyListDepth);
  // The second-level array's first item is the string whose CDATA was the text <dict>.
  EXPECT_EQ(*tree.array()->back().array()->front().string(), "<dict>");
}

TEST(PropertyListReaderTest, BinaryThatSharesLeavesIsRead) {
  // A string shared by every element, as the platform's writer shares equal leaves.
  std::vector<std::uint16_t> children(14, 1);
  // Fourteen references to object 1 share one leaf, which the reader must expand into fourteen
  // equal elements.
  const PropertyList tree = platform::readPropertyList(binaryPlist({arrayObject(children), "\x51x"}));
  EXPECT_EQ(tree, PropertyList(PlistArray(14, text("x"))));
}

TEST(PropertyListReaderTest, RepeatedKeysTakeTheLaterValueAndAreReported) {
  // { a = 0; objects = { x = 1; y = 1; x = 3; }; a = 1; } in the text and the binary form, and as
  // an element of an array, where the dictionary stands under no key.
  const std::vector<std::string> binary = {
      "\xD3" + reference(1) + reference(2) + reference(1) + reference(8) + reference(3) + reference(6),
      "\x51" "a",
      "\x57" "objects",
      "\xD3" + reference(4) + reference(5) + reference(4) + reference(6) + reference(6) + reference(7),
      "\x51" "x",
      "\x51" "y",
      "\x51" "1",
      "\x51" "3",
      "\x51" "0",
  };
  const PropertyList expected(PlistDictionary{
      {"a", text("1")}, {"objects", PropertyList(PlistDictionary{{"x", text("3")}, {"y", text("1")}})}});
  struct Example {
    std::string bytes;
    PropertyList expected;
    std::vector<std::string> reported;
  };
  // Each report joins the depth, the key of the dictionary's parent and the repeated key with
  // spaces: "2 objects x" for the inner dictionary and "1  a", with an empty parent key, for the
  // top level. Reports follow reading order, the inner one first; under an array the dictionary
  // has depth 2 but no parent key.
  const Example examples[] = {
      {"{ a = 0; objects = { x = 1; y = 1; x = 3; }; a = 1; }", expected, {"2 objects x", "1  a"}},
      {"( { x = 1; x = 2; } )", PropertyList(PlistArray{PropertyList(PlistDictionary{{"x", text("2")}})}), {"2  x"}},
      {binaryPlist(binary), expected, {"2 objects x", "1  a"}},
      {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>0</string><key>objects</key>"
       "<dict><key>x</key><string>1</string><key>y</key><string>1</string><key>x</key><string>3</string></dict>"
       "<key>a</key><string>1</string></dict></plist>",
       expected, {"2 objects x", "1  a"}},
  };
  for (const auto& example : examples) {
    SCOPED_TRACE(::testing::PrintToString(example.bytes));
    std::vector<std::string> reported;
    const PropertyList tree = platform::readPropertyList(
        example.bytes, [&](std::size_t depth, std::string_view parentKey, std::string_view key) {
          reported.push_back(std::to_string(depth) + " " + std::string(parentKey) + " " + std::string(key));
        });
    EXPECT_EQ(tree, example.expected);
    EXPECT_EQ(reported, example.reported);
    // Reading without a callback gives the same tree.
    EXPECT_EQ(platform::readPropertyList(example.bytes), example.expected);
  }
}

TEST(PropertyListReaderTest, IntegersOfTheWholeUnsignedRangeKeepTheirValue) {
  const std::pair<std::string, PropertyList> numbers[] = {
      {"-1", PropertyList(std::int64_t{-1})},
      {"-9223372036854775808", PropertyList(std::numeric_limits<std::int64_t>::min())},
      {"9223372036854775807", PropertyList(std::numeric_limits<std::int64_t>::max())},
      {"9223372036854775808", PropertyList(std::uint64_t{9223372036854775808u})},
      {"18446744073709551615", PropertyList(std::numeric_limits<std::uint64_t>::max())},
  };
  for (const auto& [number, expected] : numbers) {
    SCOPED_TRACE(number);
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>n</key><integer>" + number +
                            "</integer></dict></plist>";
    const PropertyList tree = platform::readPropertyList(xml);
    EXPECT_EQ(tree, PropertyList(PlistDictionary{{"n", expected}}));
    // integerText gives the decimal text of the value, so each number, signed or unsigned, comes
    // back as the same text through XML, libplist's binary form and writeXMLPropertyList.
    EXPECT_EQ(tree.find("n")->integerText(), number);
    // The binary form, as libplist writes it from the XML.
    PlistHandle parsed;
    {
      plist_t raw = nullptr;
      plist_from_xml(xml.c_str(), static_cast<std::uint32_t>(xml.size()), &raw);
      parsed.reset(raw);
    }
    EXPECT_EQ(platform::readPropertyList(toBinary(parsed.get())).find("n")->integerText(), number);
    // Written back as read.
    EXPECT_NE(platform::writeXMLPropertyList(tree).find("<integer>" + number + "</integer>"), std::string::npos);
  }
  // The two ranges meet without overlap: a value of the signed range is never held unsigned.
  EXPECT_TRUE(PropertyList(std::uint64_t{5}).integer());
  EXPECT_FALSE(PropertyList(std::int64_t{-1}) == PropertyList(std::numeric_limits<std::uint64_t>::max()));
}

}  // namespace
