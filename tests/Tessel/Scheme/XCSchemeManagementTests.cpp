#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PropertyListReader.hpp"
#include "Tessel/Errors/DecodingError.hpp"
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

XCSchemeManagement decoded(const std::string& text) {
  return XCSchemeManagement::decode(platform::readPropertyList(text));
}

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
  auto management = XCSchemeManagement::at(path);
  ASSERT_TRUE(management.schemeUserState);
  EXPECT_EQ(*management.schemeUserState, (std::vector<UserStateScheme>{{"App.xcscheme", true, 0, std::nullopt},
                                                                       {"Tools.xcscheme", false, 3, false}}));
  ASSERT_TRUE(management.suppressBuildableAutocreation);
  EXPECT_EQ(management.suppressBuildableAutocreation->at("8A1B2C3D4E5F6A7B8C9D0E1F").primary, true);
  EXPECT_EQ(written(management), kXcodeFile);

  management.writePathString(path.string(), true);
  EXPECT_EQ(XCSchemeManagement::at(path), management);
}

TEST(XCSchemeManagementTest, SharedMarkerAndEntryOrder) {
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
  EXPECT_EQ(*management.schemeUserState, (std::vector<UserStateScheme>{{"A", true, std::nullopt, std::nullopt},
                                                                       {"a", true, std::nullopt, std::nullopt},
                                                                       {"b", false, std::nullopt, std::nullopt},
                                                                       {"middle", true, std::nullopt, std::nullopt}}));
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
  auto absent = decoded(plist(""));
  EXPECT_EQ(absent.schemeUserState, std::nullopt);
  EXPECT_EQ(absent.suppressBuildableAutocreation, std::nullopt);
  EXPECT_EQ(written(absent), kHeader + "<dict/>\n</plist>\n");

  const std::string emptyText = plist("\t<key>SchemeUserState</key>\n\t<dict/>\n");
  auto empty = decoded(emptyText);
  EXPECT_EQ(empty.schemeUserState, std::vector<UserStateScheme>{});
  EXPECT_EQ(written(empty), emptyText);
  EXPECT_FALSE(absent == empty);
}

TEST(XCSchemeManagementTest, ALaterEntryWithTheSameKeyWins) {
  XCSchemeManagement management(std::vector<UserStateScheme>{
      {"App.xcscheme", true, 1, true}, {"App.xcscheme", false, 2, std::nullopt}, {"App.xcscheme", true, 5, std::nullopt}});
  EXPECT_EQ(written(management), plist(R"(	<key>SchemeUserState</key>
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
}

TEST(XCSchemeManagementTest, WrongTypesFailTheWholeReading) {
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
  EXPECT_THROW(XCSchemeManagement::decode(platform::PropertyList(platform::PlistArray{})), tessel::DecodingError);

  // The marker decides sharedness by itself, whatever the entry's own "shared" holds.
  auto marked = decoded(plist(
      "\t<key>SchemeUserState</key>\n\t<dict><key>App_^#shared#^_</key><dict><key>shared</key><string>x</string></dict></dict>\n"));
  EXPECT_TRUE(marked.schemeUserState->front().shared);
}

TEST(XCSchemeManagementTest, MissingFile) {
  TemporaryFolder folder;
  auto path = folder.path() + "xcschememanagement.plist";
  try {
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
