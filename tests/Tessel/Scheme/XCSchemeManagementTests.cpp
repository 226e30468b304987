/*
 * Tests the scheme-management property list: per-scheme user state, keyed by name with a suffix
 * marker for shared schemes, and per-target autocreation flags. Helpers decode text directly or
 * write through a temporary folder and read back. The cases cover a byte-exact round trip of a
 * file in Xcode's layout, how the marker decides sharedness and how entries are ordered, absent
 * versus empty lists, and refusal of entries that would read back differently, before anything is
 * written. They also cover type errors that fail the whole decode, and the error for a missing
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/PropertyListReader.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

using testing_support::TemporaryFolder;
using tessel::XCSchemeManagement;
using UserStateScheme = XCSchemeManagement::UserStateScheme;

const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// A property-list document whose root dictionary holds the given lines (one tab already removed).
std::string plist(const std::string& body) { return kHeader + "<dict>\n" + body + "</dict>\n</plist>\n"; }

// Decodes from property-list text, without a file on disk.
XCSchemeManagement decoded(const std::string& text) {
  return XCSchemeManagement::decode(platform::readPropertyList(text));
}

// Writes into a fresh temporary folder and returns the file's exact text, so expectations compare
// bytes, indentation and header included.
std::string written(XCSchemeManagement management) {
  TemporaryFolder folder;
  auto path = folder.path() + "xcschememanagement.plist";
  management.write(path, false);
  return path.read();
}

// As Xcode writes the file: shared and user schemes, and targets without automatic schemes.
const std::string kXcodeFile = plist(R"(	<key>SchemeUserState</key>
	<dict>
		<key>App.xcscheme_^#shared#^_</key>
		<dict>
			<key>orderHint</key>
			<integer>0</integer>
		</dict>
		<key>Tools.xcscheme</key>
		<dict>
			<key>isShown</key>
			<false/>
			<key>orderHint</key>
			<integer>3</integer>
		</dict>
	</dict>
	<key>SuppressBuildableAutocreation</key>
	<dict>
		<key>8A1B2C3D4E5F6A7B8C9D0E1F</key>
		<dict>
			<key>primary</key>
			<true/>
		</dict>
	</dict>
)");

TEST(XCSchemeManagementTest, XcodesFileReadsAndWritesBackUnchanged) {
  TemporaryFolder folder;
  auto path = folder.file("xcschememanagement.plist", kXcodeFile);
  // The shared key reads as the name without the marker. A missing isShown stays unset, while an
  // explicit false is kept.
  auto management = XCSchemeManagement::at(path);
  ASSERT_TRUE(management.schemeUserState);
  EXPECT_EQ(*management.schemeUserState, (std::vector<UserStateScheme>{{"App.xcscheme", true, 0, std::nullopt},
                                                                       {"Tools.xcscheme", false, 3, false}}));
  ASSERT_TRUE(management.suppressBuildableAutocreation);
  EXPECT_EQ(management.suppressBuildableAutocreation->at("8A1B2C3D4E5F6A7B8C9D0E1F").primary, true);
  // Writing what was read gives back the same bytes.
  EXPECT_EQ(written(management), kXcodeFile);

  // Overwriting through the path text and reading again gives an equal value.
  management.writePathString(path.string(), true);
  EXPECT_EQ(XCSchemeManagement::at(path), management);
}

TEST(XCSchemeManagementTest, SharedMarkerAndEntryOrder) {
  // The marker is taken out wherever it appears, so "mid…dle…" reads as the shared "middle". The
  // marker alone decides sharedness, overriding an inner "shared" false. An unmarked entry becomes
  // shared through an inner "shared" true, and its "name" key is ignored. A value that is not a
  // dictionary is dropped.
  auto management = decoded(plist(R"(	<key>SchemeUserState</key>
	<dict>
		<key>b</key>
		<dict/>
		<key>A_^#shared#^_</key>
		<dict><key>shared</key><false/></dict>
		<key>a</key>
		<dict><key>shared</key><true/><key>name</key><string>ignored</string></dict>
		<key>mid_^#shared#^_dle_^#shared#^_</key>
		<dict/>
		<key>notADictionary</key>
		<string>dropped</string>
	</dict>
)"));
  ASSERT_TRUE(management.schemeUserState);
  // Entries come out ordered by name in byte order, so "A" precedes "a".
  EXPECT_EQ(*management.schemeUserState, (std::vector<UserStateScheme>{{"A", true, std::nullopt, std::nullopt},
                                                                       {"a", true, std::nullopt, std::nullopt},
                                                                       {"b", false, std::nullopt, std::nullopt},
                                                                       {"middle", true, std::nullopt, std::nullopt}}));
  // Shared entries are written with the marker appended and no inner keys. Keys are written in
  // byte order, and unset fields give an empty dictionary.
  EXPECT_EQ(written(management), plist(R"(	<key>SchemeUserState</key>
	<dict>
		<key>A_^#shared#^_</key>
		<dict/>
		<key>a_^#shared#^_</key>
		<dict/>
		<key>b</key>
		<dict/>
		<key>middle_^#shared#^_</key>
		<dict/>
	</dict>
)"));
}

TEST(XCSchemeManagementTest, AbsentAndEmptyListsStayApart) {
  // With neither key present, both fields stay unset and the written root is an empty dictionary.
  auto absent = decoded(plist(""));
  EXPECT_EQ(absent.schemeUserState, std::nullopt);
  EXPECT_EQ(absent.suppressBuildableAutocreation, std::nullopt);
  EXPECT_EQ(written(absent), kHeader + "<dict/>\n</plist>\n");

  const std::string emptyText = plist("\t<key>SchemeUserState</key>\n\t<dict/>\n");
  auto empty = decoded(emptyText);
  // A present but empty SchemeUserState reads as an empty list and is written back as an empty
  // dictionary. This keeps it apart from the absent case, also under equality.
  EXPECT_EQ(empty.schemeUserState, std::vector<UserStateScheme>{});
  EXPECT_EQ(written(empty), emptyText);
  EXPECT_FALSE(absent == empty);
}

// A name shared and the same name unshared are two keys.
TEST(XCSchemeManagementTest, OneNameSharedAndUnsharedIsTwoEntries) {
  // The unshared key is a prefix of the shared one, so it is written first.
  XCSchemeManagement management(
      std::vector<UserStateScheme>{{"App.xcscheme", true, 5, std::nullopt}, {"App.xcscheme", false, 2, std::nullopt}});
  const std::string text = written(management);
  EXPECT_EQ(text, plist(R"(	<key>SchemeUserState</key>
	<dict>
		<key>App.xcscheme</key>
		<dict>
			<key>orderHint</key>
			<integer>2</integer>
		</dict>
		<key>App.xcscheme_^#shared#^_</key>
		<dict>
			<key>orderHint</key>
			<integer>5</integer>
		</dict>
	</dict>
)"));
  // Read back in the order of the keys.
  EXPECT_EQ(decoded(text).schemeUserState, (std::vector<UserStateScheme>{{"App.xcscheme", false, 2, std::nullopt},
                                                                         {"App.xcscheme", true, 5, std::nullopt}}));
}

// What the file would give back otherwise is refused, naming the scheme, and the file there is left
// as it was: two entries of one key (a reload would keep one), and a name that holds the marker (the
// reader takes it out and reads the entry as shared), also where a shared scheme's name ends in the
// marker less its last "_", which the appended marker completes.
TEST(XCSchemeManagementTest, EntriesThatWouldReadBackOtherwiseAreRefused) {
  using Case = tessel::TesselWritingError::Case;
  struct Refusal {
    const char* what;
    std::vector<UserStateScheme> entries;
    Case kind;
    std::string key;
    std::string scheme;
    std::string description;
  };
  const std::string marked = "Old_^#shared#^_App.xcscheme";
  const std::string holdsMarker = "the name holds \"_^#shared#^_\", which the file's reader takes for a marker";
  // For a duplicate, the error gives the key as written (marker included for shared names) and the
  // scheme name without its ".xcscheme" ending. It refuses even when both entries hold the same
  // values. A name holding the marker is refused with the SchemeUserState key and the whole name.
  // For the last case, "App_^#shared#^" plus the appended marker gives
  // "App_^#shared#^_^#shared#^_", where a marker already starts at the fourth character.
  const Refusal refusals[] = {
      {"one shared name twice",
       {{"App.xcscheme", true, 1, true}, {"Tools", false, 1, true}, {"App.xcscheme", true, 5, std::nullopt}},
       Case::duplicateKey, "App.xcscheme_^#shared#^_", "App", "Cannot write two states of the shared scheme \"App\""},
      {"one unshared name twice, the same values", {{"App", false, 1, true}, {"App", false, 1, true}},
       Case::duplicateKey, "App", "App", "Cannot write two states of the scheme \"App\""},
      {"an unshared scheme file's name twice", {{".xcscheme", false, 1, true}, {"A.xcscheme", false, 1, true},
                                                {"A.xcscheme", false, 2, true}},
       Case::duplicateKey, "A.xcscheme", "A", "Cannot write two states of the scheme \"A\""},
      {"the marker inside an unshared name", {{marked, false, 0, std::nullopt}}, Case::invalidText, "SchemeUserState",
       marked, "Cannot write the state of the scheme \"" + marked + "\": " + holdsMarker},
      {"the marker inside a shared name", {{marked, true, 0, std::nullopt}}, Case::invalidText, "SchemeUserState",
       marked, "Cannot write the state of the shared scheme \"" + marked + "\": " + holdsMarker},
      {"the marker ending an unshared name", {{"App_^#shared#^_", false, 0, std::nullopt}}, Case::invalidText,
       "SchemeUserState", "App_^#shared#^_", ""},
      {"the marker as the whole name", {{"_^#shared#^_", true, 0, std::nullopt}}, Case::invalidText,
       "SchemeUserState", "_^#shared#^_", ""},
      {"a shared name ending in the marker less its last character", {{"App_^#shared#^", true, 0, std::nullopt}},
       Case::invalidText, "SchemeUserState", "App_^#shared#^",
       "Cannot write the state of the shared scheme \"App_^#shared#^\": the name ends in \"_^#shared#^\", which "
       "with the first \"_\" of the marker after it the file's reader takes for a marker"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const auto path = folder.file("xcschememanagement.plist", kXcodeFile);
    XCSchemeManagement management(c.entries);
    try {
      // The file already exists and holds Xcode's layout. A refused write must leave its bytes
      // unchanged, which is checked after the catch.
      management.write(path, true);
      ADD_FAILURE() << "written";
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.objectKind(), "XCSchemeManagement");
      EXPECT_EQ(error.key(), c.key);
      EXPECT_EQ(error.scheme(), c.scheme);
      EXPECT_TRUE(error.inKey());
      EXPECT_EQ(error.fault(), platform::TextFault::none);
      if (c.kind == Case::invalidText) {
        // Each text refusal's reason quotes the part of the marker that caused it.
        EXPECT_NE(error.reason().find("\"_^#shared#^"), std::string::npos) << error.reason();
      }
      if (!c.description.empty()) {
        EXPECT_EQ(error.description(), c.description);
      }
    }
    EXPECT_EQ(path.read(), kXcodeFile);
    // The file of a user names the user.
    try {
      // Encoding for a named user carries that identifier in the error and adds "for the user" to
      // the description.
      management.encode("georgen");
      ADD_FAILURE() << "encoded";
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_EQ(error.identifier(), "georgen");
      EXPECT_NE(error.description().find("scheme \"" + c.scheme + "\" for the user \"georgen\""), std::string::npos)
          << error.description();
    }
  }

  // Parts of the marker, and an unshared name that ends in all of it but its last "_", read back as set.
  const std::vector<UserStateScheme> kept = {{"App_^#shared#^", false, 1, std::nullopt},
                                             {"_^#shared#^", false, 2, std::nullopt},
                                             {"^#shared#^_", true, 3, std::nullopt},
                                             {"_^#shared#^ _", true, 4, std::nullopt},
                                             {"shared", true, 5, std::nullopt}};
  // None of these names holds a complete marker once written, so each entry comes back as given.
  // They are searched for because the read-back order follows the keys, not this list.
  const auto back = decoded(written(XCSchemeManagement(kept))).schemeUserState;
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), kept.size());
  for (const auto& entry : kept) {
    SCOPED_TRACE(entry.name);
    EXPECT_NE(std::find(back->begin(), back->end(), entry), back->end());
  }

  // A file can hold keys that read as one entry twice, or as a name that holds the marker: it reads,
  // and a write of what it read is refused.
  const std::pair<const char*, const char*> files[] = {
      {"a key with the marker, and the same name without it but \"shared\"",
       "\t<key>SchemeUserState</key>\n\t<dict><key>A_^#shared#^_</key><dict/><key>A</key>"
       "<dict><key>shared</key><true/></dict></dict>\n"},
      {"the marker at two places", "\t<key>SchemeUserState</key>\n\t<dict><key>A_^#shared#^_</key><dict/>"
                                   "<key>_^#shared#^_A</key><dict/></dict>\n"},
      {"a marker made up by taking out another", "\t<key>SchemeUserState</key>\n\t<dict>"
                                                 "<key>_^#sh_^#shared#^_ared#^_</key><dict/></dict>\n"},
  };
  // Each file reads without error, but encoding its result is refused. The first two give the
  // shared name "A" twice. In the third, taking out the inner marker joins its neighbours into the
  // marker again, so the name read holds it.
  for (const auto& [what, body] : files) {
    SCOPED_TRACE(what);
    const auto management = decoded(plist(body));
    EXPECT_THROW(management.encode(), tessel::TesselWritingError);
  }
}

// A bundle holds one scheme-management file a user: a save refuses an entry it could not hold back
// naming the user and the scheme, before it writes anything.
TEST(XCSchemeManagementTest, ABundleSaveNamesTheUserAndTheSchemeOfARefusedEntry) {
  // The fixture project is copied into a bundle together with one user's management file, so the
  // save covers both files.
  TemporaryFolder folder;
  std::ifstream project(std::string(TESSEL_SOURCE_DIR) + "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj",
                        std::ios::binary);
  const std::string projectText(std::istreambuf_iterator<char>(project), {});
  const auto bundle = folder.path() + "App.xcodeproj";
  folder.file("App.xcodeproj/project.pbxproj", projectText);
  const auto file = folder.file("App.xcodeproj/xcuserdata/georgen.xcuserdatad/xcschemes/xcschememanagement.plist",
                                kXcodeFile);
  const std::pair<UserStateScheme, std::string> cases[] = {
      {{"Tools.xcscheme", false, 4, std::nullopt},
       "Cannot write two states of the scheme \"Tools\" for the user \"georgen\""},
      {{"Old_^#shared#^_Tools.xcscheme", false, 4, std::nullopt},
       "Cannot write the state of the scheme \"Old_^#shared#^_Tools.xcscheme\" for the user \"georgen\": the name "
       "holds \"_^#shared#^_\", which the file's reader takes for a marker"},
  };
  for (const auto& [entry, description] : cases) {
    SCOPED_TRACE(entry.name);
    tessel::Tessel loaded(bundle);
    ASSERT_EQ(loaded.userData.size(), 1u);
    auto& management = loaded.userData[0].schemeManagement;
    ASSERT_TRUE(management && management->schemeUserState);
    // "Tools.xcscheme" is already an unshared entry in the file, so the first case adds a
    // duplicate key. The second adds a name holding the marker.
    management->schemeUserState->push_back(entry);
    // This project change gives the save something to write to project.pbxproj. Finding that file
    // unchanged afterwards shows the refusal came before any write.
    loaded.pbxproj.rootProject()->developmentRegion = "fr";
    try {
      loaded.write(bundle, true);
      ADD_FAILURE() << "written";
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_EQ(error.description(), description);
    }
    EXPECT_EQ(file.read(), kXcodeFile);
    EXPECT_EQ((bundle + "project.pbxproj").read(), projectText);
  }
}

TEST(XCSchemeManagementTest, WrongTypesFailTheWholeReading) {
  // Each of these fails the whole decode: a wrongly typed orderHint, isShown or shared; a
  // SchemeUserState that is an array; and an autocreation entry that lacks primary, has a
  // non-boolean primary or is not a dictionary. By contrast, a non-dictionary scheme entry is
  // simply dropped.
  const char* cases[] = {
      "\t<key>SchemeUserState</key>\n\t<dict><key>App</key><dict><key>orderHint</key><string>1</string></dict></dict>\n",
      "\t<key>SchemeUserState</key>\n\t<dict><key>App</key><dict><key>isShown</key><integer>1</integer></dict></dict>\n",
      "\t<key>SchemeUserState</key>\n\t<dict><key>App</key><dict><key>shared</key><string>YES</string></dict></dict>\n",
      "\t<key>SchemeUserState</key>\n\t<array/>\n",
      "\t<key>SuppressBuildableAutocreation</key>\n\t<dict><key>ID</key><dict/></dict>\n",
      "\t<key>SuppressBuildableAutocreation</key>\n\t<dict><key>ID</key><dict><key>primary</key><integer>1</integer></dict></dict>\n",
      "\t<key>SuppressBuildableAutocreation</key>\n\t<dict><key>ID</key><true/></dict>\n",
  };
  for (const char* body : cases) {
    SCOPED_TRACE(body);
    EXPECT_THROW(decoded(plist(body)), tessel::DecodingError);
  }
  // A root that is not a dictionary is refused as well.
  EXPECT_THROW(XCSchemeManagement::decode(platform::PropertyList(platform::PlistArray{})), tessel::DecodingError);

  // The marker decides sharedness by itself, whatever the entry's own "shared" holds.
  auto marked = decoded(plist(
      "\t<key>SchemeUserState</key>\n\t<dict><key>App_^#shared#^_</key><dict><key>shared</key><string>x</string></dict></dict>\n"));
  // A wrongly typed inner "shared" does not fail under the marker, since the marker alone decides.
  EXPECT_TRUE(marked.schemeUserState->front().shared);
}

TEST(XCSchemeManagementTest, MissingFile) {
  TemporaryFolder folder;
  auto path = folder.path() + "xcschememanagement.plist";
  try {
    // at reports a missing file with notFound carrying the path, whose description quotes that
    // path.
    XCSchemeManagement::at(path);
    ADD_FAILURE() << "no error";
  } catch (const tessel::XCSchemeManagementError& error) {
    EXPECT_EQ(error, tessel::XCSchemeManagementError::notFound(path));
    EXPECT_EQ(error.localizedDescription(),
              "Couldn't initialize XCSchemeManagement because the file at path " + path.string() + " was not found.");
    EXPECT_EQ(error.domain(), "Tessel.XCSchemeManagementError");
  }
}

}  // namespace
