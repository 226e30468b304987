/*
 * Tests how Xcode workspace data is read, written and compared. Location strings split at their
 * first colon, XML files become file references and nested groups and are written back in one
 * fixed layout, and bad or missing input raises typed errors. A workspace folder picks which data
 * file to read and rewrites it only when the text differs. Each test builds its files inside its
 * own TemporaryFolder, so tests share no files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Tessel/Errors/XCWorkspaceDataError.hpp"
#include "Tessel/Errors/XCWorkspaceError.hpp"
#include "Tessel/Extensions/XMLDocument.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "Tessel/Workspace/XCWorkspace.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Tessel/Extensions/TextEncodings.hpp"

namespace {

using tessel::XCWorkspace;
using tessel::XCWorkspaceData;
using tessel::XCWorkspaceDataElement;
using tessel::XCWorkspaceDataFileRef;
using tessel::XCWorkspaceDataGroup;
using Location = tessel::XCWorkspaceDataElementLocationType;
using testing_support::TemporaryFolder;

// The exact text written for a workspace holding one "self:" file reference; several tests compare
// rawContents with it byte for byte, so any change to the writer's spacing or line ends must show
// here too.
const std::string kDefaultText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Workspace\n"
    "   version = \"1.0\">\n"
    "   <FileRef\n"
    "      location = \"self:\">\n"
    "   </FileRef>\n"
    "</Workspace>\n";

// A workspace with a nested group, in Xcode's layout.
const std::string kNestedText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Workspace\n"
    "   version = \"1.0\">\n"
    "   <FileRef\n"
    "      location = \"group:../Documentation\">\n"
    "   </FileRef>\n"
    "   <Group\n"
    "      location = \"container:..\"\n"
    "      name = \"Pod &amp; docs\">\n"
    "      <FileRef\n"
    "         location = \"group:CHANGELOG.md\">\n"
    "      </FileRef>\n"
    "      <Group\n"
    "         location = \"group:scripts\">\n"
    "      </Group>\n"
    "   </Group>\n"
    "   <FileRef\n"
    "      location = \"absolute:/tmp/a:b.xcodeproj\">\n"
    "   </FileRef>\n"
    "</Workspace>\n";

// Returns the inode of path, so a file left in place can be told from one replaced at the same
// path. A failed stat is only a non-fatal expectation, so the test goes on with the zero st_ino of
// the value-initialized struct.
ino_t inodeOf(const platform::FilePath& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.string().c_str(), &info), 0);
  return info.st_ino;
}

// Text with no colon is taken whole as both schema and path, so "word" is written back as
// "word:word". Schema names match case-sensitively, so "Group:x" is other. Only the first colon
// splits, so later colons stay in the path.
TEST(XCWorkspaceDataElementLocationTypeTest, ParsesTheSchemaAtTheFirstColonAndWritesItBack) {
  struct Case {
    const char* text;
    Location::Case kind;
    const char* schema;
    const char* path;
    const char* written;
  };
  // Each row gives the input text, the expected kind, schema, path and the text written back.
  const Case cases[] = {
      {"self:", Location::Case::current, "self", "", "self:"},
      {"group:a/b:c.xcodeproj", Location::Case::group, "group", "a/b:c.xcodeproj", "group:a/b:c.xcodeproj"},
      {"container:", Location::Case::container, "container", "", "container:"},
      {"developer:Tools", Location::Case::developer, "developer", "Tools", "developer:Tools"},
      {"absolute", Location::Case::absolute, "absolute", "absolute", "absolute:absolute"},
      {"Group:x", Location::Case::other, "Group", "x", "Group:x"},
      {"word", Location::Case::other, "word", "word", "word:word"},
      {":path", Location::Case::other, "", "path", ":path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Location location(c.text);
    EXPECT_EQ(location.kind(), c.kind);
    EXPECT_EQ(location.schema(), c.schema);
    EXPECT_EQ(location.path(), c.path);
    EXPECT_EQ(location.description(), c.written);
  }
  // Parsed and built locations compare equal when kind and path agree; other keeps its schema, so
  // "svn" and "git" with the same path differ.
  EXPECT_EQ(Location("group:x"), Location::group("x"));
  EXPECT_NE(Location("group:x"), Location::container("x"));
  EXPECT_EQ(Location("svn:x"), Location::other("svn", "x"));
  EXPECT_NE(Location("svn:x"), Location::other("git", "x"));
}

TEST(XCWorkspaceDataTest, ReadsGroupsAndFileReferencesAndWritesThemBackByteForByte) {
  TemporaryFolder folder;
  auto file = folder.file("contents.xcworkspacedata", kNestedText);
  XCWorkspaceData data(file);

  ASSERT_EQ(data.children.size(), 3u);
  EXPECT_EQ(data.children[0].kind(), XCWorkspaceDataElement::Case::file);
  // groupValue gives a pointer that is null for a file reference; the ASSERT stops the test before
  // the dereferences below.
  const auto* group = data.children[1].groupValue();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->location, Location::container(".."));
  // The "&amp;" in the attribute is decoded, so the stored name holds a bare ampersand.
  EXPECT_EQ(group->name, "Pod & docs");
  ASSERT_EQ(group->children.size(), 2u);
  // A group with no name attribute reads as nullopt, not as an empty string.
  EXPECT_EQ(group->children[1].groupValue()->name, std::nullopt);
  // The colon inside "/tmp/a:b.xcodeproj" survives because only the first colon splits.
  EXPECT_EQ(data.children[2].location(), Location::absolute("/tmp/a:b.xcodeproj"));

  // Writing re-escapes the ampersand and restores Xcode's indentation, so the text matches
  // kNestedText exactly.
  EXPECT_EQ(data.rawContents(), kNestedText);
  auto copy = folder.path() + "copy.xcworkspacedata";
  data.write(copy, false);
  EXPECT_EQ(copy.read(), kNestedText);
  // Reading the written copy gives data equal to the original, closing the round trip.
  EXPECT_EQ(XCWorkspaceData(copy), data);
}

// The root's name and version attribute are ignored on read. The self-closing FileRef is written
// back in the expanded layout of kDefaultText.
TEST(XCWorkspaceDataTest, ARootOfAnyNameReadsAndIsWrittenAsWorkspaceOneDotZero) {
  TemporaryFolder folder;
  auto file = folder.file("c.xcworkspacedata", "<Other version=\"9\"><FileRef location=\"self:\"/></Other>");
  EXPECT_EQ(XCWorkspaceData(file).rawContents(), kDefaultText);
}

// Each kind of bad input throws its own error type, so callers can tell a bad element from bad XML
// or a missing file.
TEST(XCWorkspaceDataTest, ReadingFailsOnUnknownElementsMissingLocationsAndMissingFiles) {
  TemporaryFolder folder;
  // An unknown child, even nested inside a group, fails the whole read; the error names the
  // element and carries a fixed domain.
  auto unknown = folder.file("unknown", "<Workspace><Group location=\"group:a\"><Folder/></Group></Workspace>");
  try {
    XCWorkspaceData data(unknown);
    ADD_FAILURE() << "read";
  } catch (const XCWorkspaceDataElement::Error& error) {
    EXPECT_EQ(error.name(), "Folder");
    EXPECT_EQ(error.domain(), "Tessel.XCWorkspaceDataElement.Error");
  }
  // A FileRef without location throws the FileRef error; a Group with a name but no location
  // throws the Group error.
  EXPECT_THROW(XCWorkspaceData(folder.file("a", "<Workspace><FileRef/></Workspace>")), XCWorkspaceDataFileRef::Error);
  EXPECT_THROW(XCWorkspaceData(folder.file("b", "<Workspace><Group name=\"g\"/></Workspace>")),
               XCWorkspaceDataGroup::Error);
  // Truncated markup surfaces as an XMLParseError rather than an element error.
  EXPECT_THROW(XCWorkspaceData(folder.file("c", "<Workspace><FileRef")), tessel::XMLParseError);
  try {
    XCWorkspaceData data(folder.path() + "missing");
    ADD_FAILURE() << "read";
  } catch (const tessel::XCWorkspaceDataError& error) {
    EXPECT_EQ(error.description(), "Workspace not found at " + (folder.path() + "missing").string());
  }
}

// A malformed data file fails the read, and the load of its bundle, with an error that names the
// file and the byte where reading stopped.
TEST(XCWorkspaceDataTest, AMalformedDataFileFailsTheBundleLoadNamingTheFile) {
  TemporaryFolder folder;
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workspace version=\"1.0\">\n<FileRef";
  const auto file = folder.file("App.xcodeproj/project.xcworkspace/contents.xcworkspacedata", text);
  // Starts at zero, so the EXPECT_GE below fails if no parse error set it.
  std::size_t offset = 0;
  try {
    XCWorkspaceData data(file);
    ADD_FAILURE() << "read";
  } catch (const tessel::XMLParseError& error) {
    EXPECT_EQ(error.path(), file.string());
    offset = error.offset();
    EXPECT_EQ(error.localizedDescription(), "Cannot read " + file.string() + ": XML parse error at byte " +
                                                std::to_string(offset) + ": " + error.reason());
  }
  // Reading must get past the well-formed prefix and stop no earlier than the unfinished tag.
  EXPECT_GE(offset, text.find("<FileRef"));

  // A real project file is copied in so the bundle folder has its project, leaving the malformed
  // workspace data as the cause of the load failure.
  std::ifstream project(std::string(TESSEL_SOURCE_DIR) + "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj",
                        std::ios::binary);
  folder.file("App.xcodeproj/project.pbxproj", std::string(std::istreambuf_iterator<char>(project), {}));
  try {
    tessel::Tessel bundle((folder.path() + "App.xcodeproj").string());
    ADD_FAILURE() << "loaded";
  } catch (const tessel::XMLParseError& error) {
    EXPECT_EQ(error.path(), file.string());
    // Only the prefix is checked here; the byte and reason come from the same parser as in the
    // direct read.
    EXPECT_TRUE(error.localizedDescription().starts_with("Cannot read " + file.string() + ": XML parse error at byte "))
        << error.localizedDescription();
  }
}

// A data file saved as UTF-16 with a reference to a character XML cannot hold fails the read, and
// the load of its bundle, as its UTF-8 form does: naming the file and the byte where the reference
// starts, so that a save cannot write the location cut short at it.
TEST(XCWorkspaceDataTest, AUTF16DataFileWithAForbiddenReferenceFailsTheBundleLoad) {
  TemporaryFolder folder;
  std::ifstream project(std::string(TESSEL_SOURCE_DIR) + "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj",
                        std::ios::binary);
  folder.file("App.xcodeproj/project.pbxproj", std::string(std::istreambuf_iterator<char>(project), {}));
  const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Workspace\n   version = \"1.0\">\n"
                           "   <FileRef\n      location = \"self:&#0;keep-this-part\">\n   </FileRef>\n</Workspace>\n";
  // FE FF is the big-endian UTF-16 byte order mark, followed by the text encoded as UTF-16BE.
  const std::string bytes = "\xFE\xFF" + *testing_support::encodedText(text, testing_support::TextEncoding::utf16BE);
  const auto file = folder.file("App.xcodeproj/project.xcworkspace/contents.xcworkspacedata", bytes);
  // Every character before the reference is ASCII and takes two bytes, so the offset is 2 for the
  // mark plus twice the character index. For example, a reference at character 100 is reported at
  // byte 202.
  const std::string expected = "Cannot read " + file.string() + ": XML parse error at byte " +
                               std::to_string(2 + 2 * text.find("&#0;")) +
                               ": a character reference to a character that XML cannot hold";
  try {
    XCWorkspaceData data(file);
    ADD_FAILURE() << "read";
  } catch (const tessel::XMLParseError& error) {
    EXPECT_EQ(error.localizedDescription(), expected);
  }
  try {
    tessel::Tessel bundle((folder.path() + "App.xcodeproj").string());
    ADD_FAILURE() << "loaded";
  } catch (const tessel::XMLParseError& error) {
    EXPECT_EQ(error.localizedDescription(), expected);
  }
  // Neither the failed read nor the failed load rewrote the file, so its bytes are unchanged.
  EXPECT_EQ(file.read(), bytes);
}

// Location is written before name, and name only when set. A group with no children still gets
// separate open and close tags.
TEST(XCWorkspaceDataTest, GroupWritesLocationBeforeNameAndNameOnlyWhenSet) {
  XCWorkspaceData data({XCWorkspaceDataElement::group(XCWorkspaceDataGroup(Location::group("g"), "n", {})),
                        XCWorkspaceDataElement::group(XCWorkspaceDataGroup(Location::group("h"), std::nullopt, {}))});
  EXPECT_EQ(data.rawContents(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Workspace\n"
            "   version = \"1.0\">\n"
            "   <Group\n"
            "      location = \"group:g\"\n"
            "      name = \"n\">\n"
            "   </Group>\n"
            "   <Group\n"
            "      location = \"group:h\">\n"
            "   </Group>\n"
            "</Workspace>\n");
}

// The default workspace is one file reference to the current location with an empty path, and it
// writes as kDefaultText.
TEST(XCWorkspaceTest, DefaultWorkspaceHoldsOneSelfReference) {
  XCWorkspace workspace;
  EXPECT_EQ(workspace.data.rawContents(), kDefaultText);
  EXPECT_EQ(workspace, XCWorkspace(XCWorkspaceData({XCWorkspaceDataElement::file(
                           XCWorkspaceDataFileRef(Location::current("")))})));
}

// Brackets, braces and the star in the folder name are taken literally, not as a pattern.
// contents.xcworkspacedata is chosen even though a.xcworkspacedata sorts before it.
TEST(XCWorkspaceTest, ReadsTheDataFileOfAFolderWhatEverGlobCharactersItsPathHolds) {
  TemporaryFolder folder;
  // The fixed name wins over another data file that sorts first.
  auto workspace = folder.folder("My [Beta] {x} *.xcworkspace");
  folder.file("My [Beta] {x} *.xcworkspace/a.xcworkspacedata", kDefaultText);
  folder.file("My [Beta] {x} *.xcworkspace/contents.xcworkspacedata", kNestedText);
  EXPECT_EQ(XCWorkspace(workspace).data.rawContents(), kNestedText);

  // Without it, the first file with the extension; hidden names and folders are passed over.
  auto other = folder.folder("Other.xcworkspace");
  // A folder carrying the extension is skipped, and so is the hidden file, whose "not xml" would
  // fail the parse if it were read; b.xcworkspacedata is used.
  folder.folder("Other.xcworkspace/0.xcworkspacedata");
  folder.file("Other.xcworkspace/.hidden.xcworkspacedata", "not xml");
  folder.file("Other.xcworkspace/b.xcworkspacedata", kNestedText);
  // The string-path constructor finds the data file the same way as the FilePath one.
  EXPECT_EQ(XCWorkspace(other.string()).data.rawContents(), kNestedText);

  // Without any, the default data.
  EXPECT_EQ(XCWorkspace(folder.folder("Empty.xcworkspace")), XCWorkspace());

  // A workspace folder that does not exist throws XCWorkspaceError carrying that folder's path.
  try {
    XCWorkspace missing(folder.path() + "None.xcworkspace");
    ADD_FAILURE() << "read";
  } catch (const tessel::XCWorkspaceError& error) {
    EXPECT_EQ(error.path(), folder.path() + "None.xcworkspace");
  }
}

// Writing creates the missing a/b parent folders before the data file.
TEST(XCWorkspaceTest, WritingCreatesTheFolderAndSkipsAnIdenticalFile) {
  TemporaryFolder folder;
  auto path = folder.path() + "a/b/project.xcworkspace";
  auto file = path + "contents.xcworkspacedata";
  XCWorkspace workspace;
  workspace.write(path, true);
  EXPECT_EQ(file.read(), kDefaultText);

  // Identical text, with override or without: the file is not touched (the same inode, not a
  // replacement).
  const auto before = inodeOf(file);
  // Writing identical text leaves the same inode with override set or unset, so the file is
  // compared before any write.
  workspace.write(path, true);
  EXPECT_EQ(inodeOf(file), before);
  workspace.write(path, false);
  EXPECT_EQ(inodeOf(file), before);

  // One character of difference replaces it.
  folder.file("a/b/project.xcworkspace/contents.xcworkspacedata", kDefaultText + " ");
  // The stray trailing space makes the text differ, so the write puts back exactly kDefaultText.
  workspace.write(path, true);
  EXPECT_EQ(file.read(), kDefaultText);
}

}  // namespace
