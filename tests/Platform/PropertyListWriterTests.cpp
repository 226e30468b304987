/*
 * Checks the XML property list writer in three ways: against exact expected text, against the
 * reader by round trip, and against texts that XML cannot carry. Values are built as nested
 * PropertyList dictionaries and arrays and passed to writeXMLPropertyList. The result is then
 * compared byte for byte, parsed back with readPropertyList, or expected to throw a
 * PropertyListTextError whose fault, key and inKey say where the writer stopped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"

namespace {

using platform::PlistArray;
using platform::PlistData;
using platform::PlistDate;
using platform::PlistDictionary;
using platform::PropertyList;

// Every written document starts with these lines and, as both expectations below show, ends with
// the closing plist tag.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

TEST(PropertyListWriterTest, WritesEveryTypeInThePlatformLayout) {
  PlistData bytes;
  // Byte i is i * 7 cut to eight bits, so i = 59 gives 413 - 256 = 157. The 60 bytes make 80
  // base64 characters, which the expected text splits into 68 on the first line and 12 on the
  // second, each indented by the dict's tab.
  for (int i = 0; i < 60; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
  PropertyList value(PlistDictionary{
      {"b", PlistArray{PropertyList(std::int64_t{-42}), PropertyList(1.5), PropertyList(0.1), PropertyList(2.0),
                       PropertyList(true), PropertyList(PlistArray{}), PropertyList(PlistDictionary{})}},
      {"a & <c>", "x < y & z > \"q\" 'r'"},
      {"C", PlistDate{0}},
      {"d", bytes},
      {"e", ""},
  });
  // Keys come out sorted by their bytes, so "C" precedes "a & <c>" and "b". In text only &, < and
  // > are escaped, while quotes stay as they are. 2.0 is written as 2 and 0.1 keeps its short
  // form. An empty array or dict closes itself, but an empty string keeps both tags.
  EXPECT_EQ(platform::writeXMLPropertyList(value),
            kHeader +
                "<dict>\n"
                "\t<key>C</key>\n"
                "\t<date>2001-01-01T00:00:00Z</date>\n"
                "\t<key>a &amp; &lt;c&gt;</key>\n"
                "\t<string>x &lt; y &amp; z &gt; \"q\" 'r'</string>\n"
                "\t<key>b</key>\n"
                "\t<array>\n"
                "\t\t<integer>-42</integer>\n"
                "\t\t<real>1.5</real>\n"
                "\t\t<real>0.1</real>\n"
                "\t\t<real>2</real>\n"
                "\t\t<true/>\n"
                "\t\t<array/>\n"
                "\t\t<dict/>\n"
                "\t</array>\n"
                "\t<key>d</key>\n"
                "\t<data>\n"
                "\tAAcOFRwjKjE4P0ZNVFtiaXB3foWMk5qhqK+2vcTL0tng5+71/AMKERgfJi00O0JJUFde\n"
                "\tZWxzeoGIj5ad\n"
                "\t</data>\n"
                "\t<key>e</key>\n"
                "\t<string></string>\n"
                "</dict>\n"
                "</plist>\n");
  // A lone boolean is a whole document: the root does not have to be a dictionary.
  EXPECT_EQ(platform::writeXMLPropertyList(PropertyList(false)), kHeader + "<false/>\n</plist>\n");
}

TEST(PropertyListWriterTest, ReadsBackAsTheSameValue) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so equality after reading back shows
  // the integer never passed through floating point; the tab and line feed in the text must
  // survive too.
  PropertyList value(PlistDictionary{
      {"list", PlistArray{PropertyList("a\tb\nc"), PropertyList(std::int64_t{9007199254740993})}},
      {"unsigned", PlistArray{PropertyList(std::uint64_t{18446744073709551615ull}), PropertyList(std::int64_t{-1})}},
      {"nested", PlistDictionary{{"k", PlistData{1, 2, 3}}, {"when", PlistDate{692873422}}}},
  });
  const std::string written = platform::writeXMLPropertyList(value);
  EXPECT_EQ(platform::readPropertyList(written), value);
  // The largest unsigned 64-bit value must appear as its unsigned digits, while a signed -1 keeps
  // its sign.
  EXPECT_NE(written.find("<integer>18446744073709551615</integer>"), std::string::npos);
  EXPECT_NE(written.find("<integer>-1</integer>"), std::string::npos);
}

// A text or key XML cannot hold is refused, naming the innermost key above it; nothing that is not
// well-formed is written.
TEST(PropertyListWriterTest, RefusesTextsXMLCannotHold) {
  using Fault = platform::TextFault;
  const std::string zero("a\0b", 3);
  struct Case {
    const char* what;
    PropertyList value;
    Fault fault;
    std::optional<std::string> key;
    bool inKey;
  };
  // The reported key is the innermost dictionary key enclosing the faulty text. For a faulty key,
  // that is the key of the dictionary holding it, so a bad key inside "A" reports "A". A fault
  // with no dictionary key above it reports no key.
  const Case cases[] = {
      {"top-level text", PropertyList(zero), Fault::zeroCharacter, std::nullopt, false},
      {"value in a list", PropertyList(PlistDictionary{{"A", PlistArray{PropertyList("ok"), PropertyList("\x02")}}}),
       Fault::notXMLCharacter, "A", false},
      {"nested value", PropertyList(PlistDictionary{{"A", PlistDictionary{{"B", PropertyList("caf\xE9")}}}}),
       Fault::invalidUTF8, "B", false},
      {"nested key", PropertyList(PlistDictionary{{"A", PlistDictionary{{"\xEF\xBF\xBF", PropertyList("x")}}}}),
       Fault::notXMLCharacter, "A", true},
      {"top-level key", PropertyList(PlistDictionary{{zero, PropertyList("x")}}), Fault::zeroCharacter, std::nullopt,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      platform::writeXMLPropertyList(c.value);
      ADD_FAILURE() << "written";
    } catch (const platform::PropertyListTextError& error) {
      EXPECT_EQ(error.fault(), c.fault);
      EXPECT_EQ(error.key(), c.key);
      EXPECT_EQ(error.inKey(), c.inKey);
    }
  }
}

}  // namespace
