/*
 * Tests loading and saving a whole project bundle: the project file, the workspace data, the
 * shared data (schemes, breakpoint list, workspace settings) and the per-user data folders. Each
 * test builds a bundle under the test temporary directory from the fixture project file. It then
 * loads the bundle with Tessel, edits the model, and calls writePathString or one of the narrower
 * writers. The helpers write scheme and property-list files and take snapshots of a tree by bytes
 * and inode. Throughout, a refused save must leave every file on disk byte for byte and inode for
 * inode as it was. Documents that could not be read, unchanged documents and user files must
 * survive a save.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <sstream>

#include "Tessel/Errors/BundleNameError.hpp"
#include "Tessel/Errors/TesselError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Project/Tessel.hpp"
#include "Tessel/Scheme/XCSchemeBuildAction.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;

// The fixture is located through TESSEL_SOURCE_DIR, so the tests depend on a compile definition
// that points at the source tree.
const fs::path kFixture = fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Lanternfish.xcodeproj";

// Brackets, an asterisk and braces in the path must be taken literally, not as a file pattern,
// when the bundle is read and written. The root project's name comes back as the bundle folder's
// name without its extension.
TEST(TesselBundleTest, LoadsAndWritesABundleWhosePathHoldsGlobCharacters) {
  const fs::path copy = fs::path(testing::TempDir()) / "bundle" / "My App [Beta]*{1}.xcodeproj";
  fs::remove_all(copy.parent_path());
  fs::create_directories(copy);
  fs::copy_file(kFixture / "project.pbxproj", copy / "project.pbxproj");
  Tessel bundle(copy.string());
  EXPECT_EQ(bundle.pbxproj.rootProject()->name, "My App [Beta]*{1}");
  EXPECT_EQ(bundle.workspace, XCWorkspace());  // none on disk: the default one

  // The first save with override creates the workspace data, which was missing on disk. Reading
  // the bundle again must then give an equal project document.
  bundle.writePathString(copy.string(), true);
  EXPECT_TRUE(fs::exists(copy / "project.xcworkspace" / "contents.xcworkspacedata"));
  Tessel reread(copy.string());
  EXPECT_TRUE(reread.pbxproj == bundle.pbxproj);
}

// The same path is tried twice. First it does not exist, which gives notFound. After the folder is
// created at the end of the first pass, the second pass finds a bundle folder with no project
// file, which gives pbxprojNotFound.
TEST(TesselBundleTest, MissingBundleOrProjectFile) {
  const fs::path empty = fs::path(testing::TempDir()) / "bundle" / "Empty.xcodeproj";
  fs::remove_all(empty);
  const std::pair<fs::path, TesselError::Case> cases[] = {
      {empty, TesselError::Case::notFound},
      {empty, TesselError::Case::pbxprojNotFound},
  };
  for (const auto& [path, expected] : cases) {
    try {
      Tessel bundle(path.string());
      ADD_FAILURE();
    } catch (const TesselError& error) {
      EXPECT_EQ(error.kind(), expected);
      // The description embeds the case's integer value, so renumbering the error cases changes
      // this text.
      EXPECT_EQ(error.localizedDescription(), "The operation couldn\u2019t be completed. (Tessel.TesselError error " +
                                                  std::to_string(static_cast<int>(expected)) + ".)");
    }
    fs::create_directories(empty);
  }
}

// Reads a whole file as raw bytes, with no newline translation, so tests can compare exact
// contents.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates any missing parent folders first, then overwrites the file with exactly these bytes.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A bundle with shared schemes (one Xcode wrote with an attribute the model does not hold, one
// damaged) and a user folder whose name has two dots.
fs::path bundleWithData(const std::string& name) {
  // Each caller gets its own folder under bundle-data. The folder is removed first, so every call
  // starts from the same tree.
  const fs::path bundle = fs::path(testing::TempDir()) / "bundle-data" / name / "App.xcodeproj";
  fs::remove_all(bundle.parent_path());
  fs::create_directories(bundle);
  fs::copy_file(kFixture / "project.pbxproj", bundle / "project.pbxproj");
  std::string scheme = readFile(fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Schemes/EveryAttribute.xcscheme");
  // Replaces the seven characters of the opening tag name with themselves followed by an attribute
  // the model does not hold. This leaves a scheme that only a byte-for-byte copy could keep
  // intact.
  scheme.replace(scheme.find("<Scheme"), 7, "<Scheme\n   futureAttribute = \"kept\"");
  writeFile(bundle / "xcshareddata/xcschemes/App.xcscheme", scheme);
  // An unclosed element that cannot be parsed as a scheme.
  writeFile(bundle / "xcshareddata/xcschemes/Broken.xcscheme", "<Scheme><BuildAction");
  // The user's folder name has a dot inside its user part. The user name must be read up to the
  // folder suffix, not up to the first dot.
  writeFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme", scheme);
  // A user folder with nothing in it.
  fs::create_directories(bundle / "xcuserdata/empty.xcuserdatad");
  return bundle;
}

TEST(TesselBundleTest, UnchangedDocumentsKeepTheirBytesAndDamagedOnesStay) {
  const fs::path bundle = bundleWithData("unchanged");
  const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");
  Tessel loaded(bundle.string());
  ASSERT_TRUE(loaded.sharedData);
  // The bundle holds two shared scheme files on disk.
  ASSERT_EQ(loaded.sharedData->schemes.size(), 1u);  // the damaged one is left out
  // Two user entries come back, the empty folder's and the dotted one, and the later tests reach
  // the dotted user by index 1.
  ASSERT_EQ(loaded.userData.size(), 2u);
  EXPECT_EQ(loaded.userData[1].userName, "jane.doe");

  // A save with no edits must rewrite nothing.
  loaded.writePathString(bundle.string(), true);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), scheme);  // unmodelled attribute kept
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/Broken.xcscheme"), "<Scheme><BuildAction");
  EXPECT_EQ(readFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"), scheme);
  // The empty user folder is neither removed nor filled.
  EXPECT_TRUE(fs::is_empty(bundle / "xcuserdata/empty.xcuserdatad"));

  // A changed scheme is written from the model; a removed one is deleted with override only.
  Tessel edited(bundle.string());
  // Changing the version marks the shared scheme as changed, so it is written from the model
  // rather than copied.
  edited.sharedData->schemes[0].version = "9.9";
  edited.userData[1].schemes.clear();
  // Without override, clearing the user's schemes does not delete the user's file.
  edited.writePathString(bundle.string(), false);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), edited.sharedData->schemes[0].rawContents());
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));
  edited.sharedData->schemes.clear();
  // With override, the shared scheme that was read and is now gone from the model is deleted.
  // Broken.xcscheme was never read into the model, so it is kept.
  edited.writePathString(bundle.string(), true);
  EXPECT_FALSE(fs::exists(bundle / "xcshareddata/xcschemes/App.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcschemes/Broken.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));  // user schemes stay
}

TEST(TesselBundleTest, NamesThatWouldLeaveTheirFolderAreRefusedBeforeAnythingIsWritten) {
  const fs::path bundle = bundleWithData("names");
  const std::string project = readFile(bundle / "project.pbxproj");
  // The rejected names are empty, ".", "..", a path that climbs out of its folder, and a name with
  // an embedded zero byte.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../evil", std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    {
      // Each check loads afresh, so one refused save cannot affect the next.
      Tessel loaded(bundle.string());
      loaded.sharedData->schemes[0].name = bad;
      EXPECT_THROW(loaded.writePathString(bundle.string(), true), BundleNameError);
    }
    {
      Tessel loaded(bundle.string());
      loaded.userData[0].userName = bad;
      EXPECT_THROW(loaded.writePathString(bundle.string(), true), BundleNameError);
    }
  }
  // Neither the project file nor the workspace was touched, which shows the names are checked
  // before the first write.
  EXPECT_EQ(readFile(bundle / "project.pbxproj"), project);
  EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));
}

// A text set in code that a document cannot hold fails the save before any document is written,
// naming the element (or settings document) and the attribute (or key).
TEST(TesselBundleTest, TextsADocumentCannotHoldAreRefusedBeforeAnythingIsWritten) {
  // A string with a zero byte inside it and a string ending in a lone 0xE9 byte, which is not
  // valid UTF-8.
  const std::string zero("a\0b", 3);
  const std::string latin1 = "caf\xE9";
  struct Case {
    const char* what;
    std::function<void(Tessel&)> edit;
    std::string kind;
    std::string key;
  };
  // The error names the element and the attribute as they are written in the document, for example
  // LastUpgradeVersion with a capital L. A bad settings key gives an empty key, since the bad text
  // is the key itself.
  const Case cases[] = {
      {"shared scheme", [&](Tessel& bundle) { bundle.sharedData->schemes[0].version = latin1; }, "Scheme", "version"},
      {"user scheme", [&](Tessel& bundle) { bundle.userData[1].schemes[0].lastUpgradeVersion = zero; }, "Scheme",
       "LastUpgradeVersion"},
      {"breakpoint list",
       [&](Tessel& bundle) { bundle.sharedData->breakpoints = XCBreakpointList("\x01", "2.0", {}); }, "Bucket", "type"},
      {"settings value",
       [&](Tessel& bundle) {
         bundle.sharedData->workspaceSettings = WorkspaceSettings();
         bundle.sharedData->workspaceSettings->derivedDataCustomLocation = latin1;
       },
       "WorkspaceSettings", "DerivedDataCustomLocation"},
      {"settings key",
       [&](Tessel& bundle) {
         bundle.sharedData->workspaceSettings = WorkspaceSettings();
         bundle.sharedData->workspaceSettings->otherSettings.emplace_back(zero, "1");
       },
       "WorkspaceSettings", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path bundle = bundleWithData("texts");
    const std::string project = readFile(bundle / "project.pbxproj");
    const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");
    Tessel loaded(bundle.string());
    loaded.pbxproj.rootProject()->developmentRegion = "fr";  // a change that would be written
    c.edit(loaded);
    try {
      loaded.writePathString(bundle.string(), true);
      ADD_FAILURE() << "written";
    } catch (const TesselWritingError& error) {
      EXPECT_EQ(error.kind(), TesselWritingError::Case::invalidText);
      EXPECT_EQ(error.objectKind(), c.kind);
      EXPECT_EQ(error.key(), c.key);
    }
    // Every document stays as it was on disk, the workspace is not created, and the project file's
    // pending change is not written.
    EXPECT_EQ(readFile(bundle / "project.pbxproj"), project);
    EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), scheme);
    EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));
  }
}

// Every file and folder below a folder: a file by its bytes and its inode (a file replaced by a
// write, even with the same bytes, has a new one); a FIFO or the like by its inode alone.
std::map<std::string, std::string> treeOf(const fs::path& root) {
  // lstat reports the entry itself rather than a link's target. Entries that are neither folders
  // nor regular files are never read, so a FIFO in the tree cannot block the snapshot.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0) ADD_FAILURE() << entry.path();
    tree[relative] = entry.is_directory()      ? "(folder)"
                     : entry.is_regular_file() ? readFile(entry.path()) + "@" + std::to_string(status.st_ino)
                                               : "(other)@" + std::to_string(status.st_ino);
  }
  return tree;
}

// Wraps the body of a dict in the standard property-list header and closing tags. The body lines
// must bring their own tabs and newlines.
std::string propertyList(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// A settings document holding two known fields.
const std::string kSettingsFile = propertyList(
    "\t<key>BuildSystemType</key>\n\t<string>Original</string>\n"
    "\t<key>PreviewsEnabled</key>\n\t<false/>\n");
// A scheme-management document. The shared scheme's key carries the suffix _^#shared#^_ and the
// user's own scheme has none; each entry holds an orderHint.
const std::string kManagementFile = propertyList(
    "\t<key>SchemeUserState</key>\n\t<dict>\n"
    "\t\t<key>App.xcscheme_^#shared#^_</key>\n"
    "\t\t<dict>\n\t\t\t<key>orderHint</key>\n\t\t\t<integer>0</integer>\n\t\t</dict>\n"
    "\t\t<key>Mine.xcscheme</key>\n"
    "\t\t<dict>\n\t\t\t<key>orderHint</key>\n\t\t\t<integer>1</integer>\n\t\t</dict>\n"
    "\t</dict>\n");

// Finds user data by name rather than by index. It throws if the name is absent, which fails the
// test that asked.
XCUserData& userNamed(Tessel& bundle, const std::string& name) {
  for (auto& user : bundle.userData) {
    if (user.userName == name) return user;
  }
  throw std::runtime_error("no user " + name);
}

// A key that the settings or a scheme-management file would give back otherwise (a key twice, a
// settings field's key among the other settings, a scheme name holding the shared marker) fails
// the save before any document is written: every file of the bundle stays as it was, and a save to
// a new path makes no folder.
TEST(TesselBundleTest, KeysAPropertyListWouldGiveBackOtherwiseAreRefusedBeforeAnythingIsWritten) {
  using Kind = TesselWritingError::Case;
  struct Case {
    const char* what;
    std::function<void(Tessel&)> edit;
    Kind kind;
    std::string objectKind;
    std::string key;
  };
  // .value() throws when the bundle has no settings; the test asserts below that the settings were
  // loaded first.
  auto settings = [](Tessel& bundle) -> WorkspaceSettings& { return bundle.sharedData->workspaceSettings.value(); };
  auto states = [](Tessel& bundle) -> std::vector<XCSchemeManagement::UserStateScheme>& {
    return userNamed(bundle, "jane.doe").schemeManagement.value().schemeUserState.value();
  };
  // A key counts as present if either an explicit field or the other settings use it. Even the key
  // of an unset field (DerivedDataCustomLocation) may not appear among the other settings.
  const Case cases[] = {
      {"a settings key twice",
       [&](Tessel& bundle) { settings(bundle).otherSettings.emplace_back("PreviewsEnabled", true); },
       Kind::duplicateKey, "WorkspaceSettings", "PreviewsEnabled"},
      {"a settings field's key among the other settings",
       [&](Tessel& bundle) { settings(bundle).otherSettings.emplace_back("BuildSystemType", "Original"); },
       Kind::duplicateKey, "WorkspaceSettings", "BuildSystemType"},
      {"an unset settings field's key among the other settings",
       [&](Tessel& bundle) { settings(bundle).otherSettings.emplace_back("DerivedDataCustomLocation", "/tmp/d"); },
       Kind::duplicateKey, "WorkspaceSettings", "DerivedDataCustomLocation"},
      {"a scheme's user state twice",
       [&](Tessel& bundle) { states(bundle).push_back({"App.xcscheme", true, 3, std::nullopt}); }, Kind::duplicateKey,
       "XCSchemeManagement", "App.xcscheme_^#shared#^_"},
      {"a scheme name holding the shared marker",
       [&](Tessel& bundle) { states(bundle).push_back({"Old_^#shared#^_Mine.xcscheme", false, 2, true}); },
       Kind::invalidText, "XCSchemeManagement", "SchemeUserState"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path bundle = bundleWithData("plist-keys");
    writeFile(bundle / "xcshareddata/WorkspaceSettings.xcsettings", kSettingsFile);
    writeFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/xcschememanagement.plist", kManagementFile);
    Tessel(bundle.string()).writePathString(bundle.string(), true);  // the bundle with its workspace
    // A snapshot with inodes, so even a rewrite with identical bytes would show.
    const auto before = treeOf(bundle);

    Tessel loaded(bundle.string());
    ASSERT_TRUE(loaded.sharedData && loaded.sharedData->workspaceSettings);
    ASSERT_TRUE(userNamed(loaded, "jane.doe").schemeManagement);
    // Changes that every document would be written with.
    loaded.pbxproj.rootProject()->developmentRegion = "fr";
    // A workspace entry added so that the workspace document would also have to be written.
    loaded.workspace.data.children.push_back(
        XCWorkspaceDataElement::file(XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType::group("Other"))));
    loaded.sharedData->schemes[0].version = "9.9";
    userNamed(loaded, "jane.doe").schemes[0].version = "9.9";
    settings(loaded).autoCreateSchemes = false;
    states(loaded)[0].isShown = false;
    c.edit(loaded);
    // The same model is saved both over the bundle it came from and to a new path. Both saves must
    // fail with the same error.
    for (const fs::path& target : {bundle, bundle.parent_path() / "New" / "App.xcodeproj"}) {
      SCOPED_TRACE(target.string());
      try {
        loaded.writePathString(target.string(), true);
        ADD_FAILURE() << "written";
      } catch (const TesselWritingError& error) {
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.objectKind(), c.objectKind);
        EXPECT_EQ(error.key(), c.key);
      }
    }
    EXPECT_EQ(treeOf(bundle), before);
    // The save to the new path must not have created even its parent folder.
    EXPECT_FALSE(fs::exists(bundle.parent_path() / "New"));
  }
}

// A scheme-management file whose entries read as one scheme twice, or as a name holding the
// marker, cannot be written back as read: it is left out at load, as a damaged one is, and stays
// on disk through a save.
TEST(TesselBundleTest, ASchemeManagementFileThatCannotBeWrittenBackIsLeftOutAndKept) {
  // In the first file, A marked shared and the key A with the marker both read as the shared
  // scheme A. In the second, taking the marker out of the middle of the key leaves a name that is
  // exactly the marker.
  const std::pair<const char*, std::string> files[] = {
      {"one scheme twice",
       propertyList("\t<key>SchemeUserState</key>\n\t<dict>\n"
                    "\t\t<key>A</key>\n\t\t<dict>\n\t\t\t<key>shared</key>\n\t\t\t<true/>\n\t\t</dict>\n"
                    "\t\t<key>A_^#shared#^_</key>\n\t\t<dict/>\n\t</dict>\n")},
      {"a marker made up by taking out another",
       propertyList("\t<key>SchemeUserState</key>\n\t<dict>\n"
                    "\t\t<key>_^#sh_^#shared#^_ared#^_</key>\n\t\t<dict/>\n\t</dict>\n")},
  };
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    const fs::path bundle = bundleWithData("management-kept");
    const fs::path file = bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/xcschememanagement.plist";
    writeFile(file, text);
    Tessel loaded(bundle.string());
    // A scheme-management file that could not be written back as read is left out of the model
    // rather than failing the load.
    EXPECT_FALSE(userNamed(loaded, "jane.doe").schemeManagement);
    // A change to that user, so the save does write the user's folder.
    userNamed(loaded, "jane.doe").schemes[0].version = "9.9";
    loaded.writePathString(bundle.string(), true);
    // The file that was left out stays byte for byte as it was.
    EXPECT_EQ(readFile(file), text);
  }
}

// A project file the save refuses (a text it cannot hold, a key twice, a graph that would not load)
// is refused before anything is written: an existing bundle keeps its workspace data (changed in
// the model) and its project file, and a save to a new path makes no folder.
TEST(TesselBundleTest, ARefusedProjectFileLeavesEverythingOnDiskAsItWas) {
  std::shared_ptr<PBXProject> held;  // a root project the document does not hold
  struct Case {
    const char* what;
    std::function<void(Tessel&)> edit;
    const char* failure;
  };
  // Each case breaks the project document in one way and gives the error's domain and code
  // expected from the save.
  const Case cases[] = {
      {"a group name with a zero character",
       [](Tessel& bundle) { bundle.pbxproj.rootGroup()->name = std::string("a\0b", 3); }, "Tessel.TesselWritingError:1"},
      {"a build setting appended again",
       [](Tessel& bundle) {
         bundle.pbxproj.objects()->buildConfigurations().objects().front()->buildSettings.emplace_back(
             "PRODUCT_NAME", platform::PropertyList("Other"));
       },
       "Tessel.TesselWritingError:2"},
      {"a root project the document does not hold",
       [&](Tessel& bundle) {
         // The new project is built from objects the document holds, but it is not added to the
         // document itself.
         held = PBXObject::create<PBXProject>("App", bundle.pbxproj.rootProject()->buildConfigurationList(),
                                              "Xcode 14.0", bundle.pbxproj.rootGroup());
         bundle.pbxproj.setRootObject(held);
       },
       "Tessel.PBXProjEncoderError:2"},
      {"the root project's configuration list cleared",
       [](Tessel& bundle) { bundle.pbxproj.rootProject()->buildConfigurationListReference = nullptr; },
       "Tessel.PBXProjEncoderError:3"},
  };
  // Returns a platform::Error as its domain and code, or "no error". Other exceptions are not
  // caught and fail the test.
  auto failureOf = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const platform::Error& error) {
      return error.domain() + ":" + std::to_string(error.code());
    }
    return "no error";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path bundle = bundleWithData("refused");
    Tessel(bundle.string()).writePathString(bundle.string(), true);  // the bundle with its workspace
    const fs::path workspaceData = bundle / "project.xcworkspace/contents.xcworkspacedata";
    const std::string workspace = readFile(workspaceData);
    const std::string project = readFile(bundle / "project.pbxproj");
    const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");

    Tessel loaded(bundle.string());
    // Pending changes to the workspace and a shared scheme, which a save would write if the
    // project file were accepted.
    loaded.workspace.data.children.push_back(
        XCWorkspaceDataElement::file(XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType::group("Other"))));
    loaded.sharedData->schemes[0].version = "9.9";
    c.edit(loaded);
    EXPECT_EQ(failureOf([&] { loaded.writePathString(bundle.string(), true); }), c.failure);
    EXPECT_EQ(readFile(workspaceData), workspace);
    EXPECT_EQ(readFile(bundle / "project.pbxproj"), project);
    EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), scheme);

    const fs::path fresh = bundle.parent_path() / "New" / "App.xcodeproj";
    // The same refusal for a save to a path that does not exist yet. No folder may be created on
    // the way.
    EXPECT_EQ(failureOf([&] { loaded.writePathString(fresh.string(), true); }), c.failure);
    EXPECT_FALSE(fs::exists(fresh.parent_path()));
  }
}

// The project file is rendered first, so a scheme that builds a target added in code names the
// identifier the project file gives it, the same in every folder the bundle is saved to.
TEST(TesselBundleTest, SchemesNameTheIdentifiersTheProjectFileGivesNewObjects) {
  const fs::path root = fs::path(testing::TempDir()) / "bundle-identifiers";
  fs::remove_all(root);
  // Builds a fresh bundle in the given folder, adds a target and a scheme that builds it, saves,
  // and returns the shared scheme's text.
  auto saveWithNewTarget = [&](const std::string& folder) {
    const fs::path bundle = root / folder / "App.xcodeproj";
    fs::create_directories(bundle);
    fs::copy_file(kFixture / "project.pbxproj", bundle / "project.pbxproj");
    Tessel loaded(bundle.string());
    // The target is created outside the store and then added. Until the save it carries a
    // temporary reference, as checked below.
    auto target = PBXObject::create<PBXNativeTarget>("Extra");
    loaded.pbxproj.add(target);
    auto targets = loaded.pbxproj.rootProject()->targets();
    targets.push_back(target);
    loaded.pbxproj.rootProject()->setTargets(targets);
    EXPECT_TRUE(target->reference()->isTemporary());
    XCSchemeBuildAction build;
    // The buildable reference holds the target object itself, not a written identifier, so the
    // scheme can name whatever identifier the save assigns.
    build.buildActionEntries.push_back(
        {XCSchemeBuildableReference("container:App.xcodeproj", target, "Extra.app", "Extra", "primary"),
         XCSchemeBuildAction::Entry::buildForDefault()});
    XCScheme scheme("Extra", "1500", "1.7", build);
    loaded.sharedData = XCSharedData({scheme});
    loaded.userData.emplace_back("sam", std::vector<XCScheme>{scheme});
    loaded.writePathString(bundle.string(), true);

    // After the save the reference is permanent, and its value appears as the target's entry in
    // the project file.
    const std::string identifier(target->reference()->value());
    EXPECT_FALSE(target->reference()->isTemporary());
    EXPECT_NE(readFile(bundle / "project.pbxproj").find(identifier + " /* Extra */ = {"), std::string::npos);
    const std::string shared = readFile(bundle / "xcshareddata/xcschemes/Extra.xcscheme");
    EXPECT_NE(shared.find("BlueprintIdentifier = \"" + identifier + "\""), std::string::npos) << shared;
    // The user's copy of the same scheme names the same identifier.
    EXPECT_EQ(readFile(bundle / "xcuserdata/sam.xcuserdatad/xcschemes/Extra.xcscheme"), shared);
    return shared;
  };
  // Two saves in different folders produce identical scheme text. This shows the new identifier
  // does not depend on where the bundle is saved.
  EXPECT_EQ(saveWithNewTarget("one"), saveWithNewTarget("two"));
}

// Two documents a save would write under one name are refused before anything is written: the
// second would replace the first.
TEST(TesselBundleTest, TwoDocumentsOfOneNameAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(Tessel&)> edit;
    std::string description;
  };
  const Case cases[] = {
      {"two shared schemes",
       [](Tessel& bundle) { bundle.sharedData->schemes.push_back(bundle.sharedData->schemes[0]); },
       "Cannot write two shared schemes named \"App\""},
      {"two schemes of one user",
       [](Tessel& bundle) { bundle.userData[1].schemes.push_back(XCScheme("Mine")); },
       "Cannot write two schemes named \"Mine\" for the user \"jane.doe\""},
      {"two user data of one name",
       [](Tessel& bundle) { bundle.userData.push_back(XCUserData("jane.doe", {XCScheme("Other")})); },
       "Cannot write two user data folders named \"jane.doe\""},
      // Names a Mac's disk takes for one: letter case, composed and decomposed characters.
      {"two shared schemes of one name on a Mac's disk",
       [](Tessel& bundle) {
         bundle.sharedData->schemes.push_back(bundle.sharedData->schemes[0]);
         bundle.sharedData->schemes.back().name = "app";
       },
       "Cannot write two shared schemes named \"App\" and \"app\": a Mac's disk takes them for one name"},
      {"two schemes of one user of one name on a Mac's disk",
       [](Tessel& bundle) { bundle.userData[1].schemes.push_back(XCScheme("MINE")); },
       "Cannot write two schemes named \"Mine\" and \"MINE\" for the user \"jane.doe\": a Mac's disk takes them "
       "for one name"},
      {"two user data of one name on a Mac's disk",
       [](Tessel& bundle) {
         // The composed form and the decomposed form with a different letter case must be refused
         // as one name, and the error quotes both names as given.
         bundle.userData[1].userName = "J\u00f6rg";
         bundle.userData.push_back(XCUserData("jo\u0308RG", {XCScheme("Other")}));
       },
       "Cannot write two user data folders named \"J\u00f6rg\" and \"jo\u0308RG\": a Mac's disk takes them for one "
       "name"},
  };
  // Three entry points run the same checks: the whole bundle, the schemes only, and the user data
  // only.
  const std::function<void(Tessel&, const fs::path&)> saves[] = {
      [](Tessel& bundle, const fs::path& path) { bundle.writePathString(path.string(), true); },
      [](Tessel& bundle, const fs::path& path) { bundle.writeSchemes(platform::FilePath(path.string()), true); },
      [](Tessel& bundle, const fs::path& path) { bundle.writeUserData(platform::FilePath(path.string()), true); },
  };
  for (const auto& c : cases) {
    for (std::size_t save = 0; save < std::size(saves); ++save) {
      SCOPED_TRACE(std::string(c.what) + ", save " + std::to_string(save));
      // Saving the user data writes no shared data, so a duplicate among shared schemes cannot
      // arise there.
      if (save == 2 && std::string(c.what).starts_with("two shared schemes")) continue;  // writes no shared data
      const fs::path bundle = bundleWithData("duplicates");
      const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");
      Tessel loaded(bundle.string());
      // Both scheme files are given changes, so a save that went ahead would rewrite them.
      loaded.sharedData->schemes[0].version = "9.9";
      loaded.userData[1].schemes[0].version = "9.9";
      c.edit(loaded);
      try {
        saves[save](loaded, bundle);
        ADD_FAILURE() << "written";
      } catch (const TesselWritingError& error) {
        EXPECT_EQ(error.kind(), TesselWritingError::Case::duplicateKey);
        EXPECT_EQ(error.description(), c.description);
      }
      // The error must come before either scheme file is rewritten and before the workspace is
      // made.
      EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"), scheme);
      EXPECT_EQ(readFile(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"), scheme);
      EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));
    }
  }
}

// A bundle read from a disk that tells letter case apart may hold two schemes that a Mac's disk
// takes for one: it is refused in the same way, and stays as it is.
TEST(TesselBundleTest, TwoSchemeFilesOfOneNameOnAMacDiskAreRefused) {
  const fs::path bundle = bundleWithData("read-by-case");
  // A second scheme file whose name differs only in letter case. A case-sensitive disk keeps both,
  // so the load must return two schemes.
  writeFile(bundle / "xcshareddata/xcschemes/APP.xcscheme", readFile(bundle / "xcshareddata/xcschemes/App.xcscheme"));
  const auto before = treeOf(bundle);
  Tessel loaded(bundle.string());
  // The load accepts both; only the save refuses them.
  ASSERT_EQ(loaded.sharedData->schemes.size(), 2u);
  try {
    loaded.writePathString(bundle.string(), true);
    ADD_FAILURE() << "written";
  } catch (const TesselWritingError& error) {
    EXPECT_EQ(error.description(),
              "Cannot write two shared schemes named \"APP\" and \"App\": a Mac's disk takes them for one name");
  }
  // The refused save leaves even the inodes as they were.
  EXPECT_EQ(treeOf(bundle), before);
}

// A scheme renamed only in letter case is one file on a Mac's disk under both names: the save
// writes it through the new name, or finds that it holds its text already, and must not then
// remove it as the file of a scheme gone from the model. A symbolic link from the new spelling to
// the old file makes a disk that tells case apart behave so.
TEST(TesselBundleTest, ASchemeRenamedOnlyInLetterCaseKeepsItsFile) {
  const std::function<void(Tessel&, const fs::path&)> saves[] = {
      [](Tessel& bundle, const fs::path& path) { bundle.writePathString(path.string(), true); },
      [](Tessel& bundle, const fs::path& path) { bundle.writeSchemes(platform::FilePath(path.string()), true); },
      [](Tessel& bundle, const fs::path& path) { bundle.writeSharedData(platform::FilePath(path.string()), true); },
  };
  // The renamed scheme is tried once with a change of content and once without. Each is saved
  // through three writers: the whole bundle, the schemes, and the shared data.
  for (const bool changed : {true, false}) {
    for (std::size_t save = 0; save < std::size(saves); ++save) {
      SCOPED_TRACE(std::string(changed ? "changed" : "unchanged") + ", save " + std::to_string(save));
      const fs::path bundle = bundleWithData("renamed-by-case");
      const fs::path file = bundle / "xcshareddata/xcschemes/App.xcscheme";
      {
        // The file holds the model's text, as after any save of a change.
        Tessel first(bundle.string());
        // The first save makes the file hold the model's own rendering. Without a content change,
        // the renamed scheme can then be recognised as already written.
        first.sharedData->schemes[0].version = "9.9";
        first.writePathString(bundle.string(), true);
      }
      Tessel loaded(bundle.string());
      loaded.sharedData->schemes[0].name = "app";
      if (changed) loaded.sharedData->schemes[0].version = "9.8";
      const std::string text = loaded.sharedData->schemes[0].rawContents();
      // The link is relative and lives in the same folder, so app.xcscheme opens the file
      // App.xcscheme.
      fs::create_symlink("App.xcscheme", bundle / "xcshareddata/xcschemes/app.xcscheme");
      // stat follows no link here; the inode is recorded so the test can tell a replaced file from
      // one left alone.
      struct stat was {};
      ASSERT_EQ(::stat(file.c_str(), &was), 0);

      saves[save](loaded, bundle);
      struct stat now {};
      // lstat fails if the file was removed as a scheme dropped from the model, and shows a link
      // if the file was replaced by one.
      ASSERT_EQ(::lstat(file.c_str(), &now), 0) << "the scheme's file was removed";
      EXPECT_TRUE(S_ISREG(now.st_mode));
      EXPECT_EQ(readFile(file), text);
      EXPECT_EQ(now.st_ino == was.st_ino, !changed);  // replaced only when it had to be
      // Read through the new spelling, the file gives the same text.
      EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/app.xcscheme"), text);
    }
  }
}

// A file the save would replace but cannot (locked, or no regular file) is found before the first
// document is written: every file of the bundle stays as it was, also those written before it.
TEST(TesselBundleTest, AFileTheSaveCannotReplaceLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> obstacle;
    const char* reported;
  };
  // Obstacles: a read-only project file, a read-only user scheme (which sorts after the shared
  // files), and a FIFO where the project file should be.
  const Case cases[] = {
      {"a locked project file",
       [](const fs::path& bundle) { fs::permissions(bundle / "project.pbxproj", fs::perms::owner_read); },
       "project.pbxproj"},
      {"a locked scheme",
       [](const fs::path& bundle) {
         fs::permissions(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme",
                         fs::perms::owner_read | fs::perms::group_read);
       },
       "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"},
      {"a FIFO in place of the project file",
       [](const fs::path& bundle) {
         fs::remove(bundle / "project.pbxproj");
         ASSERT_EQ(::mkfifo((bundle / "project.pbxproj").c_str(), 0644), 0);
       },
       "project.pbxproj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path bundle = bundleWithData("locked");
    Tessel(bundle.string()).writePathString(bundle.string(), true);  // the bundle with its workspace
    Tessel loaded(bundle.string());
    // Edits so that every document, including the workspace and both schemes, would be written.
    loaded.workspace.data.children.push_back(
        XCWorkspaceDataElement::file(XCWorkspaceDataFileRef(XCWorkspaceDataElementLocationType::group("Other"))));
    loaded.pbxproj.rootProject()->developmentRegion = "fr";
    loaded.sharedData->schemes[0].version = "9.9";
    loaded.userData[1].schemes[0].version = "9.9";
    c.obstacle(bundle);
    // The snapshot is taken after the obstacle is placed, so it holds the obstacle as the expected
    // state.
    const auto before = treeOf(bundle);
    try {
      loaded.writePathString(bundle.string(), true);
      ADD_FAILURE() << "written";
    } catch (const platform::FileError& error) {
      // The error names the file that could not be replaced, not the first document in writing
      // order.
      EXPECT_EQ(error.path(), (bundle / c.reported).string());
    }
    EXPECT_EQ(treeOf(bundle), before);
  }
}

// A scheme or breakpoint list whose bytes are no UTF-8 is left out at load, as a damaged one is,
// and stays on disk through a save.
TEST(TesselBundleTest, DocumentsThatAreNoUTF8AreLeftOutAndKept) {
  const fs::path bundle = bundleWithData("no-utf8");
  // The version attribute holds a byte that is not valid UTF-8, though the declaration claims
  // UTF-8.
  const std::string scheme = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme\n   version = \"1.\xB7\">\n</Scheme>\n";
  // The breakpoint list's type attribute is a single 0xFF byte.
  const std::string breakpoints = "<Bucket\n   type = \"\xFF\">\n</Bucket>\n";
  writeFile(bundle / "xcshareddata/xcschemes/Latin.xcscheme", scheme);
  writeFile(bundle / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist", breakpoints);
  Tessel loaded(bundle.string());
  ASSERT_TRUE(loaded.sharedData);
  // Only the well-formed App scheme is loaded, and the breakpoint list is left out.
  EXPECT_EQ(loaded.sharedData->schemes.size(), 1u);
  EXPECT_FALSE(loaded.sharedData->breakpoints);
  // Saving with override must not remove documents that were left out at load.
  loaded.writePathString(bundle.string(), true);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcschemes/Latin.xcscheme"), scheme);
  EXPECT_EQ(readFile(bundle / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist"), breakpoints);
}

// A minimal breakpoint list, used wherever a test needs one to exist.
XCBreakpointList emptyBreakpointList() { return XCBreakpointList("1", "2.0", {}); }

TEST(TesselBundleTest, WritesOnlySchemesOrOnlyBreakpointLists) {
  const fs::path bundle = bundleWithData("parts");
  const std::string scheme = readFile(bundle / "xcshareddata/xcschemes/App.xcscheme");
  const fs::path copy = bundle.parent_path() / "Copy.xcodeproj";
  Tessel loaded(bundle.string());
  // Breakpoint lists are set in the model, so the scheme-only writer below visibly leaves them
  // out.
  loaded.sharedData->breakpoints = emptyBreakpointList();
  loaded.userData[1].breakpoints = emptyBreakpointList();

  // Writing only the schemes to a new path creates only the scheme files. The project file, the
  // workspace, every breakpoint folder and the empty user folder stay absent.
  loaded.writeSchemes(platform::FilePath(copy.string()), false);
  EXPECT_EQ(readFile(copy / "xcshareddata/xcschemes/App.xcscheme"), scheme);  // unchanged: its own bytes
  EXPECT_EQ(readFile(copy / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"), scheme);
  EXPECT_FALSE(fs::exists(copy / "project.pbxproj"));
  EXPECT_FALSE(fs::exists(copy / "project.xcworkspace"));
  EXPECT_FALSE(fs::exists(copy / "xcshareddata/xcdebugger"));
  EXPECT_FALSE(fs::exists(copy / "xcuserdata/jane.doe.xcuserdatad/xcdebugger"));
  EXPECT_FALSE(fs::exists(copy / "xcuserdata/empty.xcuserdatad"));

  // Writing only breakpoint lists adds them beside the schemes already copied, and still creates
  // no project file.
  loaded.writeBreakPoints(platform::FilePath(copy.string()), false);
  const std::string list = emptyBreakpointList().rawContents();
  EXPECT_EQ(readFile(copy / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist"), list);
  EXPECT_EQ(readFile(copy / "xcuserdata/jane.doe.xcuserdatad/xcdebugger/Breakpoints_v2.xcbkptlist"), list);
  EXPECT_FALSE(fs::exists(copy / "project.pbxproj"));

  // With override, shared files that were read and are gone from the model are deleted; user
  // files, and files that could not be read, stay.
  loaded.writeBreakPoints(platform::FilePath(bundle.string()), true);
  Tessel reread(bundle.string());
  reread.sharedData->schemes.clear();
  reread.sharedData->breakpoints.reset();
  reread.userData[1].schemes.clear();
  reread.userData[1].breakpoints.reset();
  // Only the schemes are written here. The shared breakpoint list, also cleared from the model,
  // survives because this writer does not touch it.
  reread.writeSchemes(platform::FilePath(bundle.string()), true);
  EXPECT_FALSE(fs::exists(bundle / "xcshareddata/xcschemes/App.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcschemes/Broken.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist"));
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));
  // Writing the breakpoint lists with override deletes the shared list but keeps the user's list.
  reread.writeBreakPoints(platform::FilePath(bundle.string()), true);
  EXPECT_FALSE(fs::exists(bundle / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist"));
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcdebugger/Breakpoints_v2.xcbkptlist"));
  EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));

  // Names are checked before anything is written.
  const fs::path fresh = bundle.parent_path() / "Fresh.xcodeproj";
  Tessel badScheme(bundle.string());
  // The schemes come from the earlier load, plus a copy renamed to climb out of its folder.
  badScheme.userData[1].schemes = loaded.userData[1].schemes;
  badScheme.userData[1].schemes.push_back(loaded.userData[1].schemes[0]);
  badScheme.userData[1].schemes.back().name = "../evil";
  EXPECT_THROW(badScheme.writeSchemes(platform::FilePath(fresh.string()), false), BundleNameError);
  Tessel badUser(bundle.string());
  badUser.sharedData->breakpoints = emptyBreakpointList();
  // A user name of "..", with a shared breakpoint list pending, so the breakpoint writer has
  // something to write.
  badUser.userData[0].userName = "..";
  EXPECT_THROW(badUser.writeBreakPoints(platform::FilePath(fresh.string()), false), BundleNameError);
  // Both refusals came before anything was created at the new path.
  EXPECT_FALSE(fs::exists(fresh));
}

// A save removes only a regular file that a document gone from the model was read from: a folder
// (with files in it) or a FIFO put at that place since the load refuses the save, before anything
// is written, naming the place; everything stays.
TEST(TesselBundleTest, SomethingOtherThanAFileAtThePlaceOfADroppedDocumentRefusesTheSave) {
  const std::pair<const char*, std::function<void(const fs::path&)>> obstacles[] = {
      {"a folder with a file in it", [](const fs::path& at) { writeFile(at / "kept.txt", "kept"); }},
      {"a fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
  };
  const std::pair<const char*, std::function<void(Tessel&, const fs::path&)>> saves[] = {
      {"bundle", [](Tessel& bundle, const fs::path& path) { bundle.writePathString(path.string(), true); }},
      {"shared data",
       [](Tessel& bundle, const fs::path& path) { bundle.writeSharedData(platform::FilePath(path.string()), true); }},
      {"schemes",
       [](Tessel& bundle, const fs::path& path) { bundle.writeSchemes(platform::FilePath(path.string()), true); }},
      {"breakpoint lists",
       [](Tessel& bundle, const fs::path& path) { bundle.writeBreakPoints(platform::FilePath(path.string()), true); }},
  };
  // The two places a document dropped from the model was read from: a shared scheme and the shared
  // breakpoint list.
  const char* dropped[] = {"xcshareddata/xcschemes/App.xcscheme", "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist"};
  for (const auto& [obstacleName, obstacle] : obstacles) {
    for (const auto& [saveName, save] : saves) {
      for (const char* place : dropped) {
        const bool scheme = std::string(place).ends_with(".xcscheme");
        // The scheme writer never removes breakpoint lists and the breakpoint writer never removes
        // schemes, so those combinations cannot meet the obstacle.
        if ((scheme && std::string(saveName) == "breakpoint lists") || (!scheme && std::string(saveName) == "schemes")) {
          continue;  // that save does not touch the place
        }
        SCOPED_TRACE(std::string(obstacleName) + " at " + place + ", save of the " + saveName);
        const fs::path bundle = bundleWithData("dropped");
        // A shared breakpoint list on disk before the load, so the model records it as read and
        // dropping it plans a removal.
        writeFile(bundle / "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist", emptyBreakpointList().rawContents());
        Tessel loaded(bundle.string());
        ASSERT_TRUE(loaded.sharedData->breakpoints);
        loaded.pbxproj.rootProject()->developmentRegion = "fr";
        loaded.userData[1].schemes[0].version = "9.9";
        // Both shared documents are dropped, so an override save would remove their files.
        loaded.sharedData->schemes.clear();
        loaded.sharedData->breakpoints.reset();
        // The file read at load is swapped for the obstacle after the load. The save has to check
        // what is there now.
        fs::remove(bundle / place);
        obstacle(bundle / place);
        const auto before = treeOf(bundle);
        try {
          save(loaded, bundle);
          ADD_FAILURE() << "written";
        } catch (const platform::FileError& error) {
          // The refusal is reported as a failed removal at the obstacle's path, and nothing in the
          // tree changes.
          EXPECT_EQ(error.kind(), platform::FileError::Case::removeFailed);
          EXPECT_EQ(error.path(), (bundle / place).string());
        }
        EXPECT_EQ(treeOf(bundle), before);
      }
    }
  }
}

TEST(TesselBundleTest, SomethingInTheWayOfADocumentFailsTheSaveBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char* obstacle;   // made inside the bundle before it is loaded
    bool isFolder;          // a folder, else a file
    std::function<void(Tessel&)> edit;
    const char* reported;   // the path the error names
    platform::FileError::Case kind;
  };
  // Adds a new user with one scheme, so the save must create the user folders.
  auto userWithScheme = [](Tessel& bundle) {
    bundle.userData.emplace_back("sam", std::vector<XCScheme>{XCScheme("Sam")});
  };
  // A file stands where the save needs a folder, or a folder stands where it needs a file. The
  // first case needs no edit: the save must create xcshareddata even then, and fails there.
  const Case cases[] = {
      {"file for the shared folder", "xcshareddata", false, [](Tessel&) {}, "xcshareddata",
       platform::FileError::Case::createDirectoryFailed},
      {"file for the shared scheme folder", "xcshareddata/xcschemes", false,
       [](Tessel& bundle) { bundle.sharedData->schemes.emplace_back("New"); }, "xcshareddata/xcschemes",
       platform::FileError::Case::createDirectoryFailed},
      {"file for the user folders", "xcuserdata", false, userWithScheme, "xcuserdata",
       platform::FileError::Case::createDirectoryFailed},
      {"file for a user's scheme folder", "xcuserdata/sam.xcuserdatad/xcschemes", false,
       [](Tessel& bundle) { bundle.userData.at(0).schemes.emplace_back("Sam"); },
       "xcuserdata/sam.xcuserdatad/xcschemes", platform::FileError::Case::createDirectoryFailed},
      {"folder for a breakpoint list", "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist", true,
       [](Tessel& bundle) { bundle.sharedData->breakpoints = emptyBreakpointList(); },
       "xcshareddata/xcdebugger/Breakpoints_v2.xcbkptlist", platform::FileError::Case::writeFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses one folder, cleared first, so the obstacle from one case cannot remain for
    // the next.
    const fs::path bundle = fs::path(testing::TempDir()) / "bundle-obstacle" / "App.xcodeproj";
    fs::remove_all(bundle.parent_path());
    fs::create_directories(bundle);
    fs::copy_file(kFixture / "project.pbxproj", bundle / "project.pbxproj");
    if (c.isFolder) {
      fs::create_directories(bundle / c.obstacle);
    } else {
      writeFile(bundle / c.obstacle, "in the way");
    }
    const std::string project = readFile(bundle / "project.pbxproj");

    Tessel loaded(bundle.string());
    // A change to the project file, which the save would write if it reached that step.
    loaded.pbxproj.rootProject()->name = "Edited";
    c.edit(loaded);
    try {
      loaded.writePathString(bundle.string(), true);
      ADD_FAILURE() << "written";
    } catch (const platform::FileError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.path(), (bundle / c.reported).string());
      // The user-facing description must also include the path, not just the error object.
      EXPECT_NE(error.localizedDescription().find((bundle / c.reported).string()), std::string::npos);
    }
    // The project file keeps its old bytes despite its edit, which shows the obstacle was found
    // first.
    EXPECT_TRUE(readFile(bundle / "project.pbxproj") == project) << "the project file was written";
    EXPECT_FALSE(fs::exists(bundle / "project.xcworkspace"));
  }
}

// Root passes every permission check, so the load runs as the account "nobody" when the test runs
// as root; the process then cannot go back, which is why it runs in a child process.
void becomeUnprivileged() {
  // An ordinary user is already refused by the closed folders, so nothing needs to change.
  if (geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  // The order matters: groups and the group id are dropped while still root, because after
  // setresuid the process could no longer change them. Exit code 2 tells the caller the switch
  // failed.
  if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0) {
    std::cerr << "cannot switch to nobody: " << std::strerror(errno) << "\n";
    std::_Exit(2);
  }
}

// Hands the whole tree to the given owner so the unprivileged child owns the bundle and may write
// it. lchown changes links themselves. Nothing happens unless running as root.
void giveTree(const fs::path& root, uid_t owner) {
  if (geteuid() != 0) return;
  if (::lchown(root.c_str(), owner, owner) != 0) ADD_FAILURE() << root;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (::lchown(entry.path().c_str(), owner, owner) != 0) ADD_FAILURE() << entry.path();
  }
}

TEST(TesselBundleTest, FoldersThatCannotBeListedAreLeftOutAndLeftAlone) {
  // The child process runs this set-up again, with the folders of the first run still closed.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The folders closed to the test: the shared scheme folder and the folder of all user data.
  const fs::path unlistable[] = {"xcshareddata/xcschemes", "xcuserdata"};
  auto reopen = [&](const fs::path& bundle) {
    for (const auto& folder : unlistable) {
      std::error_code ignored;
      fs::permissions(bundle / folder, fs::perms::owner_all, ignored);
    }
  };
  // A previous run may have left these folders closed. They are reopened first so bundleWithData's
  // remove_all can delete the old tree.
  reopen(fs::path(testing::TempDir()) / "bundle-data/unlistable/App.xcodeproj");
  const fs::path bundle = bundleWithData("unlistable");
  writeFile(bundle / "xcshareddata/WorkspaceSettings.xcsettings",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>\n");
  // The parent is included so the child owns every folder it will write into.
  giveTree(bundle.parent_path(), 65534);
  // With no permissions, even the owner cannot list or enter these folders. Root could, which is
  // why the child drops to an unprivileged user.
  for (const auto& folder : unlistable) fs::permissions(bundle / folder, fs::perms::none);

  // The checks run in the child and are counted by hand, because gtest expectations there would
  // not reach the parent. The exit code carries the result.
  EXPECT_EXIT(
      {
        becomeUnprivileged();
        int failures = 0;
        auto expect = [&](bool condition, const char* what) {
          if (!condition) {
            std::cerr << "failed: " << what << "\n";
            ++failures;
          }
        };
        try {
          Tessel loaded(bundle.string());
          expect(loaded.sharedData.has_value(), "shared data is read");
          // Shared data is still read, but the closed scheme folder gives no schemes rather than
          // an error.
          expect(loaded.sharedData && loaded.sharedData->schemes.empty(), "no shared schemes");
          // Settings live outside the closed folder, so they are still loaded.
          expect(loaded.sharedData && loaded.sharedData->workspaceSettings.has_value(), "workspace settings");
          // The closed user folder gives no user entries at all.
          expect(loaded.userData.empty(), "no user data");
          // Saving with override must succeed without removing anything from folders whose
          // contents were never seen.
          loaded.writePathString(bundle.string(), true);
        } catch (const std::exception& error) {
          std::cerr << "failed: " << error.what() << "\n";
          ++failures;
        }
        std::_Exit(failures == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");

  // The folders are reopened so the parent can look inside.
  reopen(bundle);
  // The save in the child did run, since it created the workspace data.
  EXPECT_TRUE(fs::exists(bundle / "project.xcworkspace/contents.xcworkspacedata"));  // the save ran
  // The files in the folders that could not be listed are all still there, although the model held
  // none of them.
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcschemes/App.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcshareddata/xcschemes/Broken.xcscheme"));
  EXPECT_TRUE(fs::exists(bundle / "xcuserdata/jane.doe.xcuserdatad/xcschemes/Mine.xcscheme"));
}

}  // namespace
}  // namespace tessel
