/*
 * Checks that XCBreakpointList reads Xcode's breakpoint list XML into shared breakpoint proxies,
 * each holding content with actions and locations, and writes it back in a fixed indented layout.
 * Tests save text with readText and read it. They then inspect fields, compare rawContents and a
 * written copy with expected text, and read the copy again. Other tests cover the two-way mapping
 * of extension identifiers, errors for unknown or missing kinds, defaults for missing parts, other
 * roots, missing and malformed files, add, and equality through proxy pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tessel/Errors/XCBreakpointListError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Project/XCBreakpointList.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Tessel/Extensions/TextEncodings.hpp"

namespace {

using tessel::XCBreakpointList;
using BreakpointProxy = XCBreakpointList::BreakpointProxy;
using BreakpointContent = BreakpointProxy::BreakpointContent;
using BreakpointActionProxy = BreakpointContent::BreakpointActionProxy;
using ActionContent = BreakpointActionProxy::ActionContent;
using testing_support::TemporaryFolder;

// A list in Xcode's layout holding every attribute of a breakpoint's content and actions of several
// kinds; it reads and writes back unchanged.
const std::string kFullList = R"(<?xml version="1.0" encoding="UTF-8"?>
<Bucket
   type = "1"
   version = "2.0">
   <Breakpoints>
      <BreakpointProxy
         BreakpointExtensionID = "Xcode.Breakpoint.FileBreakpoint">
         <BreakpointContent
            shouldBeEnabled = "Yes"
            ignoreCount = "2"
            continueAfterRunningActions = "No"
            breakpointStackSelectionBehavior = "1"
            scope = "0"
            stopOnStyle = "0"
            symbolName = "main"
            moduleName = "App"
            condition = "x &gt; 1 &amp;&amp; y != &quot;a&quot;"
            endingColumnNumber = "9223372036854775807"
            endingLineNumber = "12"
            filePath = "App/main.swift"
            startingColumnNumber = "9223372036854775807"
            startingLineNumber = "12"
            timestampString = "692873422.123">
            <Actions>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.Log">
                  <ActionContent
                     message = "hit @x@"
                     conveyanceType = "0">
                  </ActionContent>
               </BreakpointActionProxy>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.ShellCommand">
                  <ActionContent
                     arguments = "-a&#9;b"
                     command = "/bin/echo"
                     waitUntilDone = "YES">
                  </ActionContent>
               </BreakpointActionProxy>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.DebuggerCommand">
                  <ActionContent
                     consoleCommand = "po self">
                  </ActionContent>
               </BreakpointActionProxy>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.AppleScript">
                  <ActionContent
                     script = "beep&#10;beep">
                  </ActionContent>
               </BreakpointActionProxy>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.Sound">
                  <ActionContent
                     soundName = "Basso">
                  </ActionContent>
               </BreakpointActionProxy>
            </Actions>
            <Locations>
               <BreakpointLocationProxy>
               </BreakpointLocationProxy>
               <BreakpointLocationProxy>
               </BreakpointLocationProxy>
            </Locations>
         </BreakpointContent>
      </BreakpointProxy>
      <BreakpointProxy
         BreakpointExtensionID = "Xcode.Breakpoint.ExceptionBreakpoint">
         <BreakpointContent
            shouldBeEnabled = "No"
            ignoreCount = "0"
            continueAfterRunningActions = "Yes"
            scope = "1"
            stopOnStyle = "0">
            <Actions>
            </Actions>
            <Locations>
            </Locations>
         </BreakpointContent>
      </BreakpointProxy>
   </Breakpoints>
</Bucket>
)";

// Saves the text under the list's usual file name and reads it through the path constructor, so
// each read here goes through the file system.
XCBreakpointList readText(const TemporaryFolder& folder, const std::string& text) {
  return XCBreakpointList(folder.file("Breakpoints_v2.xcbkptlist", text));
}

// Builds a minimal list with no encoding or Bucket attributes. bucketAttributes goes straight
// after <Bucket, so it must start with a space.
std::string wrap(const std::string& breakpoints, const std::string& bucketAttributes = "") {
  return "<?xml version=\"1.0\"?><Bucket" + bucketAttributes + "><Breakpoints>" + breakpoints + "</Breakpoints></Bucket>";
}

// The input is already in the writer's layout, so rawContents and the written copy must equal it
// exactly. Escapes are undone on read: &gt;, &amp; and &quot; in the condition become plain
// characters, &#9; in the arguments a tab and &#10; in the script a newline.
TEST(XCBreakpointListTest, ReadsEveryFieldAndWritesBackByteForByte) {
  TemporaryFolder folder;
  auto list = readText(folder, kFullList);
  EXPECT_EQ(list.type, "1");
  EXPECT_EQ(list.version, "2.0");
  ASSERT_EQ(list.breakpoints.size(), 2u);

  const auto& content = list.breakpoints[0]->breakpointContent;
  EXPECT_EQ(list.breakpoints[0]->breakpointExtensionID, BreakpointProxy::BreakpointExtensionID::file);
  EXPECT_TRUE(content.enabled);
  EXPECT_FALSE(content.continueAfterRunningActions);
  // Numeric attributes such as the ignore count and lines stay as the strings found in the file.
  EXPECT_EQ(content.ignoreCount, "2");
  EXPECT_EQ(content.condition, "x > 1 && y != \"a\"");
  EXPECT_EQ(content.timestamp, "692873422.123");
  EXPECT_EQ(content.symbol, "main");
  EXPECT_EQ(content.module, "App");
  EXPECT_EQ(content.startingLine, "12");
  EXPECT_EQ(content.locations.size(), 2u);
  ASSERT_EQ(content.actions.size(), 5u);
  EXPECT_EQ(content.actions[1].actionExtensionID, BreakpointActionProxy::ActionExtensionID::shellCommand);
  EXPECT_EQ(content.actions[1].actionContent.arguments, "-a\tb");
  // waitUntilDone is optional. The shell command's YES reads as true, while the log action has no
  // such attribute and reads as nullopt.
  EXPECT_EQ(content.actions[1].actionContent.waitUntilDone, true);
  EXPECT_EQ(content.actions[0].actionContent.waitUntilDone, std::nullopt);
  EXPECT_EQ(content.actions[3].actionContent.script, "beep\nbeep");

  EXPECT_EQ(list.rawContents(), kFullList);
  auto copy = folder.path() + "copy.xcbkptlist";
  list.write(copy, true);
  EXPECT_EQ(copy.read(), kFullList);
  EXPECT_EQ(XCBreakpointList(copy), list);
}

// Each known identifier maps to a kind and back to the same text. Lookup is exact, so a lower-case
// prefix or a trailing space gives no kind.
TEST(XCBreakpointListTest, EveryKindReadsFromItsIdentifierAndBackExactly) {
  const char* breakpointKinds[] = {
      "Xcode.Breakpoint.FileBreakpoint",      "Xcode.Breakpoint.ExceptionBreakpoint",
      "Xcode.Breakpoint.SwiftErrorBreakpoint", "Xcode.Breakpoint.OpenGLErrorBreakpoint",
      "Xcode.Breakpoint.SymbolicBreakpoint",  "Xcode.Breakpoint.IDEConstraintErrorBreakpoint",
      "Xcode.Breakpoint.IDETestFailureBreakpoint"};
  for (const char* raw : breakpointKinds) {
    SCOPED_TRACE(raw);
    auto kind = BreakpointProxy::breakpointExtensionIDFromRawValue(raw);
    ASSERT_TRUE(kind);
    EXPECT_EQ(BreakpointProxy::rawValue(*kind), raw);
  }
  const char* actionKinds[] = {"Xcode.BreakpointAction.DebuggerCommand", "Xcode.BreakpointAction.Log",
                               "Xcode.BreakpointAction.ShellCommand",    "Xcode.BreakpointAction.GraphicsTrace",
                               "Xcode.BreakpointAction.AppleScript",     "Xcode.BreakpointAction.Sound",
                               "Xcode.BreakpointAction.OpenGLError"};
  for (const char* raw : actionKinds) {
    SCOPED_TRACE(raw);
    auto kind = BreakpointActionProxy::actionExtensionIDFromRawValue(raw);
    ASSERT_TRUE(kind);
    EXPECT_EQ(BreakpointActionProxy::rawValue(*kind), raw);
  }
  EXPECT_FALSE(BreakpointProxy::breakpointExtensionIDFromRawValue("xcode.breakpoint.FileBreakpoint"));
  EXPECT_FALSE(BreakpointActionProxy::actionExtensionIDFromRawValue("Xcode.BreakpointAction.Log "));
}

// A missing BreakpointExtensionID, a differently named attribute and an unknown value all raise
// the missing case naming the attribute. Earlier valid entries do not save the read: in the
// unknown action case the first breakpoint and first action are valid, yet the Beep action in the
// second breakpoint fails the whole list.
TEST(XCBreakpointListTest, AnUnknownOrMissingKindFailsTheWholeRead) {
  struct Case {
    const char* name;
    std::string breakpoints;
    const char* property;
  };
  const std::string goodAction = "<BreakpointActionProxy ActionExtensionID=\"Xcode.BreakpointAction.Log\"/>";
  const std::string good = "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.FileBreakpoint\"/>";
  const Case cases[] = {
      {"no attributes", good + "<BreakpointProxy/>", "BreakpointExtensionID"},
      {"other attribute", good + "<BreakpointProxy Kind=\"x\"/>", "BreakpointExtensionID"},
      {"letter case", "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.filebreakpoint\"/>",
       "BreakpointExtensionID"},
      {"unknown action in the last breakpoint",
       good + "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.SymbolicBreakpoint\"><BreakpointContent>"
              "<Actions>" + goodAction + "<BreakpointActionProxy ActionExtensionID=\"Xcode.BreakpointAction.Beep\"/>"
              "</Actions></BreakpointContent></BreakpointProxy>",
       "ActionExtensionID"},
      {"action without kind",
       "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.FileBreakpoint\"><BreakpointContent><Actions>"
       "<BreakpointActionProxy/></Actions></BreakpointContent></BreakpointProxy>",
       "ActionExtensionID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    try {
      readText(folder, wrap(c.breakpoints));
      ADD_FAILURE() << "read";
    } catch (const tessel::XCBreakpointListError& error) {
      EXPECT_EQ(error.kind(), tessel::XCBreakpointListError::Case::missing);
      EXPECT_EQ(error.property(), c.property);
    }
  }
}

// The self-closing first proxy gets default content, written as shouldBeEnabled No, ignoreCount 0
// and continueAfterRunningActions No. The <Ignored/> element between proxies is skipped, so two
// breakpoints remain. Unknown attributes on content and action are dropped, as are the location's
// attribute and child, while ignoreCount many is kept as text. Flag spellings are exact and differ
// by attribute: shouldBeEnabled YES and continueAfterRunningActions true write back as No, though
// Yes in kFullList reads as true. waitUntilDone Yes writes back as NO, though YES reads as true.
TEST(XCBreakpointListTest, MissingPartsTakeTheirDefaultsAndAreWrittenInFull) {
  TemporaryFolder folder;
  auto list = readText(folder, wrap(
                                   "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.SwiftErrorBreakpoint\"/>"
                                   "<Ignored/>"
                                   "<BreakpointProxy BreakpointExtensionID=\"Xcode.Breakpoint.FileBreakpoint\">"
                                   "<BreakpointContent shouldBeEnabled=\"YES\" continueAfterRunningActions=\"true\""
                                   " ignoreCount=\"many\" unknown=\"dropped\"><Actions>"
                                   "<BreakpointActionProxy ActionExtensionID=\"Xcode.BreakpointAction.ShellCommand\">"
                                   "<ActionContent waitUntilDone=\"Yes\" extra=\"x\"/></BreakpointActionProxy>"
                                   "<BreakpointActionProxy ActionExtensionID=\"Xcode.BreakpointAction.GraphicsTrace\"/>"
                                   "</Actions><Locations><BreakpointLocationProxy a=\"1\"><Child/>"
                                   "</BreakpointLocationProxy></Locations></BreakpointContent></BreakpointProxy>"));
  ASSERT_EQ(list.breakpoints.size(), 2u);
  EXPECT_EQ(list.breakpoints[0]->breakpointContent, BreakpointContent{});
  EXPECT_EQ(list.type, std::nullopt);

  // A Bucket without type or version is written with no attributes, and the action with no content
  // still gets an empty ActionContent pair.
  EXPECT_EQ(list.rawContents(), R"(<?xml version="1.0" encoding="UTF-8"?>
<Bucket>
   <Breakpoints>
      <BreakpointProxy
         BreakpointExtensionID = "Xcode.Breakpoint.SwiftErrorBreakpoint">
         <BreakpointContent
            shouldBeEnabled = "No"
            ignoreCount = "0"
            continueAfterRunningActions = "No">
            <Actions>
            </Actions>
            <Locations>
            </Locations>
         </BreakpointContent>
      </BreakpointProxy>
      <BreakpointProxy
         BreakpointExtensionID = "Xcode.Breakpoint.FileBreakpoint">
         <BreakpointContent
            shouldBeEnabled = "No"
            ignoreCount = "many"
            continueAfterRunningActions = "No">
            <Actions>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.ShellCommand">
                  <ActionContent
                     waitUntilDone = "NO">
                  </ActionContent>
               </BreakpointActionProxy>
               <BreakpointActionProxy
                  ActionExtensionID = "Xcode.BreakpointAction.GraphicsTrace">
                  <ActionContent>
                  </ActionContent>
               </BreakpointActionProxy>
            </Actions>
            <Locations>
               <BreakpointLocationProxy>
               </BreakpointLocationProxy>
            </Locations>
         </BreakpointContent>
      </BreakpointProxy>
   </Breakpoints>
</Bucket>
)");
}

// Under a root other than Bucket, neither the type nor the breakpoints are read, so the kindless
// proxy raises no error. A Bucket with no Breakpoints element reads as an empty list and is
// written with an empty Breakpoints pair.
TEST(XCBreakpointListTest, OtherRootsAndAMissingBreakpointsElementGiveEmptyLists) {
  TemporaryFolder folder;
  auto other = readText(folder, "<Other type=\"1\"><Breakpoints><BreakpointProxy/></Breakpoints></Other>");
  EXPECT_TRUE(other.breakpoints.empty());
  EXPECT_EQ(other.type, std::nullopt);

  auto bare = readText(folder, "<Bucket type=\"3\" version=\"2.0\"></Bucket>");
  EXPECT_TRUE(bare.breakpoints.empty());
  EXPECT_EQ(bare.type, "3");
  EXPECT_EQ(bare.rawContents(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Bucket\n"
            "   type = \"3\"\n"
            "   version = \"2.0\">\n"
            "   <Breakpoints>\n"
            "   </Breakpoints>\n"
            "</Bucket>\n");
}

// A list whose comment mentions a reference to the zero character is well-formed, and read.
TEST(XCBreakpointListTest, AReferenceInACommentDoesNotFailTheRead) {
  TemporaryFolder folder;
  auto list = readText(folder, "<?xml version=\"1.0\"?>\n<!-- &#0; ends a C string -->\n"
                               "<Bucket type=\"1\" version=\"2.0\"><Breakpoints></Breakpoints></Bucket>");
  // The type read from the Bucket after the comment shows that parsing went past the reference in
  // the comment.
  EXPECT_EQ(list.type, "1");
}

// A path with no file gives XCBreakpointListError, whose description names the list's file name
// and the path. An unclosed Bucket gives XMLParseError.
TEST(XCBreakpointListTest, ReadingFailsForMissingAndMalformedFiles) {
  TemporaryFolder folder;
  auto missing = folder.path() + "none.xcbkptlist";
  try {
    XCBreakpointList list(missing);
    ADD_FAILURE() << "read";
  } catch (const tessel::XCBreakpointListError& error) {
    EXPECT_EQ(error.description(), "Breakpoints_v2.xcbkptlist couldn't be found at path " + missing.string());
  }
  EXPECT_THROW(readText(folder, "<Bucket><Breakpoints>"), tessel::XMLParseError);

  // Saved as UTF-16, a reference to a character XML cannot hold is refused as in UTF-8, naming the
  // file and the byte on disk where the reference starts.
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Bucket\n   type = \"&#0;1\"\n"
                           "   version = \"2.0\">\n</Bucket>\n";
  // The file holds two bytes before the UTF-16LE text, and each character of this text takes two
  // bytes. A reference at character index p therefore starts at byte 2 + 2 × p, the offset the
  // message must name.
  const auto utf16 = folder.file("utf16.xcbkptlist",
                                 "\xFF\xFE" + *testing_support::encodedText(text, testing_support::TextEncoding::utf16LE));
  try {
    XCBreakpointList list(utf16);
    ADD_FAILURE() << "read";
  } catch (const tessel::XMLParseError& error) {
    EXPECT_EQ(error.localizedDescription(), "Cannot read " + utf16.string() + ": XML parse error at byte " +
                                                std::to_string(2 + 2 * text.find("&#0;")) +
                                                ": a character reference to a character that XML cannot hold");
  }
}

// add returns a new list holding the receiver's proxies followed by the new one, and leaves the
// receiver at one breakpoint. Proxies are shared, not copied: enabling first through its own
// pointer shows in added.
TEST(XCBreakpointListTest, AddSharesProxiesAndLeavesTheReceiverAlone) {
  auto first = std::make_shared<BreakpointProxy>();
  XCBreakpointList list("1", "2.0", {first});
  auto added = list.add(std::make_shared<BreakpointProxy>(
      BreakpointProxy{BreakpointProxy::BreakpointExtensionID::symbolic, BreakpointContent{.symbol = "abort"}}));

  ASSERT_EQ(list.breakpoints.size(), 1u);
  ASSERT_EQ(added.breakpoints.size(), 2u);
  EXPECT_EQ(added.type, "1");
  EXPECT_EQ(added.breakpoints[1]->breakpointContent.symbol, "abort");
  first->breakpointContent.enabled = true;
  EXPECT_TRUE(added.breakpoints[0]->breakpointContent.enabled);
  // path appends the list's file name to the given folder.
  EXPECT_EQ(XCBreakpointList::path("a/xcdebugger"), platform::FilePath("a/xcdebugger/Breakpoints_v2.xcbkptlist"));
}

// Contents compare by value through the proxy pointers, so lists holding distinct but equal
// proxies are equal. Locations count: two empty locations differ from one.
TEST(XCBreakpointListTest, EqualityComparesContentsButNotWhatLocationsHeld) {
  BreakpointContent withTwo{.locations = {{}, {}}};
  BreakpointContent withOne{.locations = {{}}};
  EXPECT_NE(withTwo, withOne);

  XCBreakpointList lhs(std::nullopt, "2.0", {std::make_shared<BreakpointProxy>(BreakpointProxy{{}, withTwo})});
  XCBreakpointList rhs(std::nullopt, "2.0", {std::make_shared<BreakpointProxy>(BreakpointProxy{{}, withTwo})});
  EXPECT_EQ(lhs, rhs);  // distinct proxy objects with equal contents
  rhs.breakpoints[0]->breakpointContent.actions.push_back(
      {BreakpointActionProxy::ActionExtensionID::sound, ActionContent{.waitUntilDone = false}});
  EXPECT_NE(lhs, rhs);
  lhs.breakpoints[0]->breakpointContent.actions.push_back(
      {BreakpointActionProxy::ActionExtensionID::sound, ActionContent{}});
  EXPECT_NE(lhs, rhs);  // an absent waitUntilDone equals only an absent one
  // A missing type differs from an empty one.
  EXPECT_NE(XCBreakpointList(std::nullopt, std::nullopt, {}), XCBreakpointList("", std::nullopt, {}));
}

}  // namespace
