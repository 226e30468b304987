#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "Tessel/Scheme/XCScheme.hpp"
#include "Tessel/Workspace/XCWorkspaceData.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Tessel/Extensions/TextEncodings.hpp"

namespace {

using tessel::XMLDocument;
using tessel::XMLElement;
using tessel::XMLParseError;
using testing_support::TemporaryFolder;
using testing_support::TextEncoding;

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string print(XMLElement root) { return XMLDocument(std::move(root)).xmlXcodeFormat(); }

TEST(XMLPrinterTest, DefaultWorkspaceIsSevenLines) {
  XMLElement root("Workspace", {{"version", "1.0"}});
  root.addChild(XMLElement("FileRef", {{"location", "self:"}}));
  EXPECT_EQ(print(root),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Workspace\n"
            "   version = \"1.0\">\n"
            "   <FileRef\n"
            "      location = \"self:\">\n"
            "   </FileRef>\n"
            "</Workspace>\n");
}

TEST(XMLPrinterTest, EmptyRootAndElementsWithoutAttributes) {
  EXPECT_EQ(print(XMLElement("Bucket")), std::string(kDeclaration) + "<Bucket>\n</Bucket>\n");

  XMLElement root("A");
  root.addChild(XMLElement("B")).addChild(XMLElement("C", {{"x", "1"}}));
  EXPECT_EQ(print(root), std::string(kDeclaration) +
                             "<A>\n"
                             "   <B>\n"
                             "      <C\n"
                             "         x = \"1\">\n"
                             "      </C>\n"
                             "   </B>\n"
                             "</A>\n");
}

TEST(XMLPrinterTest, AttributesFollowTheElementsRowThenCodePointOrder) {
  struct Case {
    const char* name;
    XMLElement::Attributes attributes;
    const char* expected;  // the attribute lines, in order
  };
  const Case cases[] = {
      {"BuildableReference",
       {{"ReferencedContainer", "5"}, {"BlueprintName", "4"}, {"BuildableName", "3"}, {"BlueprintIdentifier", "2"},
        {"BuildableIdentifier", "1"}},
       "BuildableIdentifier BlueprintIdentifier BuildableName BlueprintName ReferencedContainer"},
      // Row attributes in row order, then one outside the row; a row attribute that is missing
      // leaves no trace.
      {"LaunchAction",
       {{"allowLocationSimulation", "YES"}, {"launchStyle", "0"}, {"buildConfiguration", "Debug"}, {"aaa", "x"}},
       "buildConfiguration launchStyle allowLocationSimulation aaa"},
      // No row: code-point order, capitals before small letters.
      {"Bucket", {{"version", "2.0"}, {"type", "1"}, {"Zeta", "z"}}, "Zeta type version"},
      {"ActionContent", {{"waitUntilDone", "NO"}, {"conveyanceType", "0"}, {"message", "m"}, {"arguments", "a"}},
       "message conveyanceType arguments waitUntilDone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = print(XMLElement(c.name, c.attributes));
    std::string order;
    std::size_t position = 0;
    while ((position = text.find("\n   ", position)) != std::string::npos) {
      position += 4;
      auto end = text.find(' ', position);
      if (!order.empty()) order += ' ';
      order += text.substr(position, end - position);
    }
    EXPECT_EQ(order, c.expected);
  }
}

TEST(XMLPrinterTest, EscapesEachSpecialCharacter) {
  struct Case {
    const char* value;
    const char* escaped;
  };
  const Case cases[] = {
      {"a&b", "a&amp;b"},         {"a<b", "a&lt;b"},     {"a>b", "a&gt;b"},
      {"a'b", "a&apos;b"},        {"a\"b", "a&quot;b"},  {"a\nb", "a&#10;b"},
      {"a\tb", "a&#9;b"},         {"a\rb", "a&#13;b"},   {"&lt;", "&amp;lt;"},
      {"plain text é", "plain text é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tessel::escapeXMLAttribute(c.value), c.escaped);
    EXPECT_EQ(print(XMLElement("E", {{"v", c.value}})),
              std::string(kDeclaration) + "<E\n   v = \"" + c.escaped + "\">\n</E>\n");
  }
}

// Nothing that is not well-formed is written: a text XML cannot hold, even as a reference, is
// refused with the element and the attribute it stands in.
TEST(XMLPrinterTest, RefusesTextsXMLCannotHold) {
  using tessel::TesselWritingError;
  using platform::TextFault;
  struct Case {
    std::string value;
    TextFault fault;
  };
  const Case cases[] = {
      {std::string("a\0b", 3), TextFault::zeroCharacter},
      {"bell\x07", TextFault::notXMLCharacter},
      {"\x1B[0m", TextFault::notXMLCharacter},
      {"\xEF\xBF\xBE", TextFault::notXMLCharacter},  // U+FFFE
      {"caf\xE9", TextFault::invalidUTF8},
      {"\xC0\xAF", TextFault::invalidUTF8},  // an overlong "/"
      {"\xED\xA0\x80", TextFault::invalidUTF8},  // a surrogate
      {"\xF0\x9F\x90", TextFault::invalidUTF8},  // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    for (const bool asText : {false, true}) {
      XMLElement root("Scheme", {{"version", "1.7"}});
      auto& child = root.addChild(XMLElement("EnvironmentVariable", {{"key", "K"}}));
      if (asText) {
        child.setValue(c.value);
      } else {
        child.setAttribute("value", c.value);
      }
      try {
        print(root);
        ADD_FAILURE() << "printed";
      } catch (const TesselWritingError& error) {
        EXPECT_EQ(error.kind(), TesselWritingError::Case::invalidText);
        EXPECT_EQ(error.objectKind(), "EnvironmentVariable");
        EXPECT_EQ(error.key(), asText ? "" : "value");
        EXPECT_EQ(error.fault(), c.fault);
      }
    }
  }
  // What XML can hold is written, and read back unchanged.
  const std::string allowed = "\x7F \xC2\x85 \xEF\xBF\xBD \xF4\x8F\xBF\xBF \xF0\x9F\x90\x9F \t\r\n";
  XMLElement root("Scheme", {{"version", allowed}});
  EXPECT_EQ(XMLDocument::parse(print(root)).root(), root);
}

TEST(XMLPrinterTest, PrintedDocumentsReadBackUnchanged) {
  // A tab-indented script with a CR LF line break and every character that needs escaping.
  const std::string script = "if [ \"$A\" != 'b' ]; then\r\n\techo <&> \n\tfi\t";
  XMLElement root("Scheme", {{"version", "1.3"}});
  auto& action = root.addChild(XMLElement("ActionContent", {{"scriptText", script}, {"title", "Run"}}));
  action.addChild(XMLElement("Note", {}, std::string("x < y & \"z\"\nnext")));
  auto read = XMLDocument::parse(print(root));
  EXPECT_EQ(read.root(), root);
  EXPECT_EQ(read.root().child("ActionContent").attribute("scriptText"), script);
}

TEST(XMLReaderTest, ReadsNamesAttributesTrimmedValuesAndChildrenInOrder) {
  auto document = XMLDocument::parse(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n<!-- c -->\n"
      "<Root a=\"1\" b='two &amp; &#10;'>\n"
      "  <Item n=\"1\"/>\n  <Other/>\n  <Item n=\"2\">  value <![CDATA[<kept>]]>  </Item>\n"
      "  <Blank>   \n  </Blank>\n"
      "</Root>");
  const auto& root = document.root();
  EXPECT_EQ(root.name(), "Root");
  EXPECT_EQ(root.attribute("a"), "1");
  EXPECT_EQ(root.attribute("b"), "two & \n");
  EXPECT_EQ(root.attribute("c"), std::nullopt);
  ASSERT_EQ(root.children().size(), 4u);
  EXPECT_EQ(root.children()[1].name(), "Other");

  auto items = root.children("Item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->attribute("n"), "1");
  EXPECT_EQ(items[1]->value(), "value <kept>");
  EXPECT_EQ(root.child("Item").attribute("n"), "1");
  EXPECT_EQ(root.child("Blank").value(), std::nullopt);
  EXPECT_FALSE(root.child("Item").isNotFound());
}

TEST(XMLReaderTest, AMissingChildIsTheEmptyNotFoundElement) {
  auto document = XMLDocument::parse("<Root><A/></Root>");
  const auto& missing = document.root().child("B");
  EXPECT_TRUE(missing.isNotFound());
  EXPECT_TRUE(missing.attributes().empty());
  EXPECT_TRUE(missing.children().empty());
  EXPECT_TRUE(missing.child("C").isNotFound());
  EXPECT_TRUE(missing.children("C").empty());
  EXPECT_EQ(missing.attribute("x"), std::nullopt);
}

TEST(XMLReaderTest, MalformedInputFailsWithTheParsersReasonAndOffset) {
  struct Case {
    const char* text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"", 0},
      {"<Root>", 6},
      {"<Root></Other>", 8},
      {"<Root a=\"1>", 8},
      {"<Root a=\"1\" a=\"2\"/>", 0},
      {"just text", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      XMLDocument::parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const XMLParseError& error) {
      EXPECT_FALSE(error.reason().empty());
      EXPECT_NEAR(static_cast<double>(error.offset()), static_cast<double>(c.offset), 3.0);
      EXPECT_NE(error.description().find("XML parse error at byte"), std::string::npos);
    }
  }
}

// The parser copies bytes as they are: names, values and texts that are no UTF-8 or hold characters
// XML does not allow are refused at load, as the project file's reader refuses them.
TEST(XMLReaderTest, RefusesTextsThatAreNoUTF8OrNoXMLCharacters) {
  const std::string cases[] = {
      "<Root a=\"caf\xE9\"/>",
      "<Root><Item n=\"1\">\xFF</Item></Root>",
      "<Root\xC3/>",
      "<Root a\xFE=\"1\"/>",
      "<Root a=\"\x01\"/>",
      "<Root>\x1F</Root>",
      "<Root a=\"x&#0;y\"/>",
      "<Root a=\"&#x1;\"/>",
      "<Root>&#xD800;</Root>",
      "<Root a=\"&#65535;\"/>",
      "<Root a=\"\xEF\xBF\xBF\"/>",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(XMLDocument::parse(text), XMLParseError);
  }
  // References to characters XML allows, and text that is not a reference, are read.
  EXPECT_EQ(XMLDocument::parse("<R a=\"&#9;&#x10FFFF;&#38;#0;\"/>").root().attribute("a"),
            "\t\xF4\x8F\xBF\xBF&#0;");
}

// A reference counts only where it is read as one: a comment, a CDATA section or a processing
// instruction that mentions a reference to a character XML cannot hold is well-formed.
TEST(XMLReaderTest, ReferencesInCommentsCDATAAndProcessingInstructionsAreNotLookedAt) {
  struct Case {
    const char* text;
    const char* value;  // the root's attribute "a", then its text
  };
  const Case cases[] = {
      {"<!-- &#0; --><Root a=\"1\"/>", "1"},
      {"<Root a=\"1\"><!-- a=\"&#0;\" --></Root>", "1"},
      {"<Root a=\"1\"><![CDATA[&#0;]]></Root>", "1&#0;"},
      {"<?xml version=\"1.0\"?><?note &#x1;?><Root a=\"&#38;#0;\"/>", "&#0;"},
      {"<Root a=\"&#10;\"><?pi &#0;?>x&#65;<!--&#0;--></Root>", "\nxA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const auto document = XMLDocument::parse(c.text);
      EXPECT_EQ(document.root().attribute("a").value_or("") + document.root().value().value_or(""), c.value);
    } catch (const XMLParseError& error) {
      ADD_FAILURE() << error.description();
    }
  }
  // A reference after a comment, or in a text beside a CDATA section, is still read, and refused.
  for (const char* text : {"<Root><!-- &#0; -->&#0;</Root>", "<Root><![CDATA[x]]>&#x0;</Root>",
                           "<Root a=\"<!--\">&#0;<!-- --></Root>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(XMLDocument::parse(text), XMLParseError);
  }
}

// A reference to a character XML cannot hold is reported at the byte where the reference starts, by
// each reader of the bundle's XML documents: in an attribute value or a text, after allowed
// references, line ends of either form, a comment that mentions one, or a byte-order mark.
TEST(XMLReaderTest, AForbiddenReferenceIsReportedAtItsOwnByte) {
  using Read = std::function<void(const platform::FilePath&)>;
  const Read scheme = [](const platform::FilePath& path) { tessel::XCScheme::at(path); };
  const Read breakpoints = [](const platform::FilePath& path) { tessel::XCBreakpointList list(path); };
  const Read workspace = [](const platform::FilePath& path) { tessel::XCWorkspaceData data(path); };
  struct Case {
    const char* label;
    const Read* read;
    const char* file;
    std::string text;
    const char* reference;  // its last occurrence is the one reported
  };
  const Case cases[] = {
      {"scheme, attribute after others", &scheme, "App.xcscheme",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme\n   LastUpgradeVersion = \"1500\"\n   version = \"1.7\">\n"
       "   <LaunchAction\n      buildConfiguration = \"Debug\"\n      customWorkingDirectory = \"/tmp&#10;/x&#1;\">\n"
       "   </LaunchAction>\n</Scheme>\n",
       "&#1;"},
      {"scheme, text after a comment that mentions one", &scheme, "App.xcscheme",
       "<Scheme version=\"1.7\">\n   <!-- &#0; -->\n   <LaunchAction>\n      text &amp; &#x1F;\n   </LaunchAction>\n</Scheme>\n",
       "&#x1F;"},
      {"breakpoint list, line ends CR LF inside the value", &breakpoints, "Breakpoints_v2.xcbkptlist",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Bucket\r\n   type = \"1\"\r\n   version = \"2.0\">\r\n"
       "   <Breakpoints>\r\n      <BreakpointProxy\r\n         BreakpointExtensionID = \"Xcode.Breakpoint.FileBreakpoint\">\r\n"
       "         <BreakpointContent\r\n            condition = \"a\r\n\tb &#65535;\">\r\n"
       "         </BreakpointContent>\r\n      </BreakpointProxy>\r\n   </Breakpoints>\r\n</Bucket>\r\n",
       "&#65535;"},
      {"breakpoint list, text with line ends CR LF", &breakpoints, "Breakpoints_v2.xcbkptlist",
       "<Bucket type=\"1\" version=\"2.0\">\r\n<Breakpoints>\r\none\r\ntwo\r\n&#x0;</Breakpoints></Bucket>", "&#x0;"},
      {"workspace, after a byte-order mark", &workspace, "contents.xcworkspacedata",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workspace\n   version = \"1.0\">\n"
       "   <FileRef\n      location = \"group:caf\xC3\xA9&#1;\">\n   </FileRef>\n</Workspace>\n",
       "&#1;"},
      {"workspace, in a nested group's name", &workspace, "contents.xcworkspacedata",
       "<Workspace version=\"1.0\"><Group location=\"container:\"><Group location=\"group:a\" name=\"&#9;&#8;\">"
       "</Group></Group></Workspace>",
       "&#8;"},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto path = folder.file(c.file, c.text);
    try {
      (*c.read)(path);
      ADD_FAILURE() << "read";
    } catch (const XMLParseError& error) {
      EXPECT_EQ(error.offset(), c.text.rfind(c.reference)) << error.description();
      EXPECT_EQ(error.reason(), "a character reference to a character that XML cannot hold");
    }
  }
}

// A refusal's place and reason.
using Refusal = std::pair<std::size_t, std::string>;

// What parsing gives: the root element, or the refusal.
std::variant<XMLElement, Refusal> outcome(std::string_view bytes) {
  try {
    return XMLDocument::parse(bytes).root();
  } catch (const XMLParseError& error) {
    return Refusal(error.offset(), error.reason());
  }
}

// A document saved in another encoding reads as its UTF-8 form does: the same tree, or the same
// refusal (a reference to a character XML cannot hold, also one past U+10FFFF that would wrap
// round to an allowed one; a character XML cannot hold; malformed markup; no root), told at the
// byte of the file on disk that stands where the UTF-8 form's byte stands.
TEST(XMLReaderTest, ADocumentInAnotherEncodingReadsAsItsUTF8FormDoes) {
  struct Form {
    const char* label;
    TextEncoding encoding;
    std::string byteOrderMark;
    const char* declared;
  };
  const Form forms[] = {
      {"UTF-16 LE with a byte-order mark", TextEncoding::utf16LE, "\xFF\xFE", "UTF-16"},
      {"UTF-16 BE with a byte-order mark", TextEncoding::utf16BE, "\xFE\xFF", "UTF-16"},
      {"UTF-16 LE", TextEncoding::utf16LE, "", "UTF-16"},
      {"UTF-16 BE", TextEncoding::utf16BE, "", "UTF-16"},
      {"UTF-32 LE with a byte-order mark", TextEncoding::utf32LE, std::string("\xFF\xFE\0\0", 4), "UTF-32"},
      {"UTF-32 BE", TextEncoding::utf32BE, "", "UTF-32"},
      {"Latin-1, declared", TextEncoding::latin1, "", "ISO-8859-1"},
  };
  const std::string bodies[] = {
      "<Scheme\n   LastUpgradeVersion = \"1500\"\n   version = \"&#0;1.7\">\n</Scheme>\n",
      "<Scheme version=\"1.7\"><LaunchAction customWorkingDirectory=\"/tmp/&#x100000041;\"/></Scheme>\n",
      "<Workspace version=\"1.0\">\r\n<FileRef location=\"self:caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80&#0;keep\"/>"
      "</Workspace>",
      "<Bucket><!-- &#0; -->\r\n caf\xC3\xA9 &amp; &#x1F;</Bucket>",
      "<Bucket type=\"\xF0\x9F\x98\x80\x01\"/>",
      "<Scheme>caf\xC3\xA9<BuildAction></Scheme>",
      "<!-- caf\xC3\xA9 -->",
      "<Scheme\r\n   version = \"&#9;1.7 caf&#xE9; \xF0\x9F\x98\x80\">\r\n text &#65; &#x10FFFF;"
      "<![CDATA[&#0;]]><!-- &#0; --><?pi &#0;?></Scheme>\n",
      "<Bucket type=\"caf\xC3\xA9\" version=\"2.0\"><Breakpoints/></Bucket>",
  };
  const auto declaration = [](std::string_view name) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\"?>\n";
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body);
    const std::string utf8 = declaration("UTF-8") + body;
    const auto expected = outcome(utf8);
    for (const auto& form : forms) {
      SCOPED_TRACE(form.label);
      const auto text = testing_support::encodedText(declaration(form.declared) + body, form.encoding);
      if (!text) continue;  // a character Latin-1 does not have
      const auto read = outcome(form.byteOrderMark + *text);
      if (const auto* root = std::get_if<XMLElement>(&expected)) {
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
          ADD_FAILURE() << refusal->second;
        } else {
          EXPECT_EQ(std::get<XMLElement>(read), *root);
        }
        continue;
      }
      const auto& [offset, reason] = std::get<Refusal>(expected);
      if (!std::holds_alternative<Refusal>(read)) {
        ADD_FAILURE() << "read";
        continue;
      }
      const auto before =
          testing_support::encodedText(declaration(form.declared) + body.substr(0, offset - declaration("UTF-8").size()),
                                       form.encoding);
      EXPECT_EQ(std::get<Refusal>(read), Refusal(form.byteOrderMark.size() + before->size(), reason));
    }
  }

  // The parser would leave out a UTF-16 surrogate that is not one of a pair.
  const std::string surrogates[] = {std::string("\x00\xD8", 2), std::string("\x00\xDC", 2),
                                    std::string("\x00\xD8\x41\x00", 4)};
  for (const auto& unit : surrogates) {
    const std::string before = "\xFF\xFE" + *testing_support::encodedText("<Scheme version=\"1.7", TextEncoding::utf16LE);
    const auto read = outcome(before + unit + *testing_support::encodedText("\"/>", TextEncoding::utf16LE));
    const auto* refusal = std::get_if<Refusal>(&read);
    EXPECT_EQ(refusal ? refusal->first : 0, before.size());
  }
}

TEST(XMLReaderTest, RefusesNestingTooDeepForTheStack) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  EXPECT_THROW(XMLDocument::parse(deep), XMLParseError);

  std::string fine;
  for (int i = 0; i < 100; ++i) fine += "<a>";
  for (int i = 0; i < 100; ++i) fine += "</a>";
  EXPECT_NO_THROW(XMLDocument::parse(fine));
}

}  // namespace
