/*
 * Checks that WorkspaceSettings reads a workspace settings property list, writes it back, and
 * reports bad input. Tests build XML text with the plist and entry helpers, save it in a
 * TemporaryFolder and read it with WorkspaceSettings::at. They then compare the decoded fields,
 * the exact text that write produces, and a second read of that text. Other tests build settings
 * in code to check equality, encode, and the refusal of keys the file could not give back, which
 * leaves the target file untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/PropertyListError.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Project/WorkspaceSettings.hpp"
#include "Tessel/Scheme/XCSchemeManagement.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

using tessel::WorkspaceSettings;
using testing_support::TemporaryFolder;

// Wraps entries in the XML declaration, doctype and plist element. With no entries it emits the
// self-closing <dict/> form, which only the empty dictionary input uses here.
std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         (entries.empty() ? std::string("<dict/>") : "<dict>\n" + entries + "</dict>") + "\n</plist>\n";
}

// Each entry is a tab-indented key line with its value on a tab-indented line of its own, the
// layout the expected outputs are compared against byte for byte.
std::string entry(const std::string& key, const std::string& value) {
  return "\t<key>" + key + "</key>\n\t" + value + "\n";
}

// The style line the cases expect in the output when the input has no style or one the reader does
// not know, as in the empty dictionary and Elsewhere cases.
const std::string kDefaultStyle = entry("DerivedDataLocationStyle", "<string>Default</string>");

// BuildSystemType survives only as the exact word Original. Both new and lower-case original read
// as the new build system and write no key.
TEST(WorkspaceSettingsTest, ReadsLenientWordsAndWritesTheModelsKeysInOrder) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  // In the every field case, the escaped ampersand and angle brackets in the custom location read
  // as plain characters and are escaped again on write, so input and output match.
  const Case cases[] = {
      {"empty dictionary", plist(""), plist(kDefaultStyle)},
      {"Original is kept", plist(entry("BuildSystemType", "<string>Original</string>")),
       plist(entry("BuildSystemType", "<string>Original</string>") + kDefaultStyle)},
      {"new is dropped", plist(entry("BuildSystemType", "<string>new</string>")), plist(kDefaultStyle)},
      {"other letter case is new", plist(entry("BuildSystemType", "<string>original</string>")), plist(kDefaultStyle)},
      {"unknown style is Default", plist(entry("DerivedDataLocationStyle", "<string>Elsewhere</string>")),
       plist(kDefaultStyle)},
      {"every field",
       plist(entry("DerivedDataCustomLocation", "<string>Build &amp; &lt;out&gt;</string>") +
             entry("DerivedDataLocationStyle", "<string>WorkspaceRelativePath</string>") +
             entry("IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", "<false/>")),
       plist(entry("DerivedDataCustomLocation", "<string>Build &amp; &lt;out&gt;</string>") +
             entry("DerivedDataLocationStyle", "<string>WorkspaceRelativePath</string>") +
             entry("IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", "<false/>"))},
      // Keys outside the model are kept, in the writer's sorted order.
      {"other keys survive",
       plist(entry("PreviewsEnabled", "<false/>") + entry("Another", "<array>\n\t\t<integer>-3</integer>\n\t</array>")),
       plist(entry("Another", "<array>\n\t\t<integer>-3</integer>\n\t</array>") + kDefaultStyle +
             entry("PreviewsEnabled", "<false/>"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    auto settings = WorkspaceSettings::at(folder.file("WorkspaceSettings.xcsettings", c.input));
    auto out = folder.path() + "out.xcsettings";
    settings.write(out, true);
    EXPECT_EQ(out.read(), c.output);
    // Reading the written file must give settings equal to the first read, so nothing the model
    // holds is lost on the way through the file.
    EXPECT_EQ(WorkspaceSettings::at(out), settings);
  }
}

// An absent custom location stays nullopt rather than becoming an empty string.
TEST(WorkspaceSettingsTest, DecodesFieldsAndRejectsWrongTypes) {
  TemporaryFolder folder;
  auto settings = WorkspaceSettings::at(folder.file(
      "a", plist(entry("BuildSystemType", "<string>Original</string>") +
                 entry("DerivedDataLocationStyle", "<string>AbsolutePath</string>") +
                 entry("IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", "<true/>"))));
  EXPECT_EQ(settings.buildSystem, WorkspaceSettings::BuildSystem::original);
  EXPECT_EQ(settings.derivedDataLocationStyle, WorkspaceSettings::DerivedDataLocationStyle::absolutePath);
  EXPECT_EQ(settings.derivedDataCustomLocation, std::nullopt);
  EXPECT_EQ(settings.autoCreateSchemes, true);

  struct Case {
    const char* name;
    std::string text;
  };
  // Each value has a plist type other than its field takes, and reading fails instead of
  // converting it: NO as text and 0 as an integer are not taken as false. The last three cases
  // fail although their values sit under keys outside the model, nested in an array or dictionary.
  const Case wrongTypes[] = {
      {"flag as text", plist(entry("IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", "<string>NO</string>"))},
      {"flag as number", plist(entry("IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", "<integer>0</integer>"))},
      {"build system as flag", plist(entry("BuildSystemType", "<true/>"))},
      {"style as number", plist(entry("DerivedDataLocationStyle", "<integer>1</integer>"))},
      {"location as array", plist(entry("DerivedDataCustomLocation", "<array/>"))},
      {"top level array", "<plist version=\"1.0\"><array/></plist>"},
      // Texts the XML form cannot hold, which the property-list reader takes as they are.
      {"location not UTF-8", plist(entry("DerivedDataCustomLocation", "<string>caf\xE9</string>"))},
      {"control character", plist(entry("Other", "<array><string>a\x01</string></array>"))},
      {"key not UTF-8", plist(entry("Other", "<dict><key>\xFF</key><true/></dict>"))},
  };
  for (const auto& c : wrongTypes) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(WorkspaceSettings::at(folder.file("b", c.text)), tessel::DecodingError);
  }
  // An unclosed dict is not a property list at all, so it fails earlier, in the property-list
  // reader, with PropertyListError rather than DecodingError.
  EXPECT_THROW(WorkspaceSettings::at(folder.file("c", "<plist><dict>")), platform::PropertyListError);

  // A path that names no file gives WorkspaceSettingsError carrying that path.
  auto missing = folder.path() + "none";
  try {
    WorkspaceSettings::at(missing);
    ADD_FAILURE() << "read";
  } catch (const tessel::WorkspaceSettingsError& error) {
    EXPECT_EQ(error.path(), missing);
    EXPECT_EQ(error.domain(), "Tessel.WorkspaceSettingsError");
  }
}

// A default-constructed value and one whose autocreation flag is false are unequal, so an absent
// flag is kept apart from false. Entries in otherSettings also take part in equality.
TEST(WorkspaceSettingsTest, EqualityTellsAbsentFromFalse) {
  WorkspaceSettings absent;
  WorkspaceSettings no(WorkspaceSettings::BuildSystem::new_, std::nullopt, std::nullopt, false);
  EXPECT_NE(absent, no);
  EXPECT_EQ(no, WorkspaceSettings(WorkspaceSettings::BuildSystem::new_, std::nullopt, std::nullopt, false));
  WorkspaceSettings extra;
  extra.otherSettings.emplace_back("PreviewsEnabled", false);
  EXPECT_NE(absent, extra);
}

// Keys outside the fields are written once each, beside the fields' keys.
TEST(WorkspaceSettingsTest, OtherSettingsAreWrittenBesideTheFields) {
  // Only fields given a value add a key to the encoded dictionary: with no style and no custom
  // location, neither key appears.
  WorkspaceSettings settings(WorkspaceSettings::BuildSystem::original, std::nullopt, std::nullopt, true);
  settings.otherSettings.emplace_back("Z", "1");
  settings.otherSettings.emplace_back("A", platform::PlistArray{"x"});
  const platform::PlistDictionary expected = {{"BuildSystemType", "Original"},
                                              {"IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", true},
                                              {"Z", "1"},
                                              {"A", platform::PlistArray{"x"}}};
  EXPECT_EQ(settings.encode(), platform::PropertyList(expected));
}

// The file keeps one value a key and its reader gives a field's key to the field, so a key given
// twice among the other settings, or a field's key among them (whether the field is set or not),
// would not read back as set: the write refuses it and leaves the file as it was.
TEST(WorkspaceSettingsTest, AKeyTheFileWouldGiveBackOtherwiseIsRefused) {
  using Settings = WorkspaceSettings;
  // Writing must throw a duplicateKey TesselWritingError that names the key and has an empty
  // identifier. The same key twice with the same value is refused too.
  struct Case {
    const char* what;
    Settings settings;
    platform::PlistDictionary other;
    std::string key;
  };
  const Settings allSet(Settings::BuildSystem::original, Settings::DerivedDataLocationStyle::absolutePath, "/tmp/d",
                        false);
  const Case cases[] = {
      {"a key twice", Settings(), {{"PreviewsEnabled", false}, {"Z", "1"}, {"PreviewsEnabled", true}},
       "PreviewsEnabled"},
      {"a key twice with one value", Settings(), {{"Z", "1"}, {"Z", "1"}}, "Z"},
      {"the build system's key, set", allSet, {{"BuildSystemType", "Original"}}, "BuildSystemType"},
      {"the build system's key, written as no key", Settings(), {{"BuildSystemType", "Original"}}, "BuildSystemType"},
      {"the location style's key, set", allSet, {{"DerivedDataLocationStyle", "Default"}}, "DerivedDataLocationStyle"},
      {"the location style's key, unset", Settings(), {{"DerivedDataLocationStyle", "Default"}},
       "DerivedDataLocationStyle"},
      {"the custom location's key, set", allSet, {{"DerivedDataCustomLocation", "/x"}}, "DerivedDataCustomLocation"},
      {"the custom location's key, unset", Settings(), {{"DerivedDataCustomLocation", "/x"}},
       "DerivedDataCustomLocation"},
      {"the autocreation key, set", allSet, {{"IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", false}},
       "IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded"},
      {"the autocreation key, unset", Settings(), {{"IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded", true}},
       "IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    const std::string before = plist(entry("Kept", "<true/>"));
    const auto path = folder.file("WorkspaceSettings.xcsettings", before);
    Settings settings = c.settings;
    // The other settings keep repeated keys as separate entries, which the twice cases depend on.
    settings.otherSettings = c.other;
    try {
      settings.write(path, true);
      ADD_FAILURE() << "written";
    } catch (const tessel::TesselWritingError& error) {
      EXPECT_EQ(error.kind(), tessel::TesselWritingError::Case::duplicateKey);
      EXPECT_EQ(error.objectKind(), "WorkspaceSettings");
      EXPECT_EQ(error.identifier(), "");
      EXPECT_EQ(error.key(), c.key);
      EXPECT_EQ(error.domain(), "Tessel.TesselWritingError");
      EXPECT_EQ(error.description(),
                "Cannot write the key \"" + c.key + "\" twice in one dictionary of WorkspaceSettings");
    }
    // encode throws as well, so the refusal comes while the dictionary is built, not only on the
    // way to disk.
    EXPECT_THROW(settings.encode(), tessel::TesselWritingError);
    EXPECT_EQ(path.read(), before);
  }
}

// A malformed settings or scheme management file fails with an error that names the file, and the
// line and column where the text form goes wrong.
TEST(WorkspaceSettingsTest, ReadErrorsOfSettingsAndSchemeManagementNameTheFile) {
  struct Case {
    const char* label;
    bool settings;  // else scheme management
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"settings, text form cut short", true, "{\n  BuildSystemType = Original;\n  DerivedDataLocationStyle = ",
       "line 3, column 30: unexpected end of the property list"},
      {"settings, text form without a semicolon", true, "{ BuildSystemType = Original }",
       "line 1, column 30: expected ';' after the dictionary value"},
      {"settings, XML", true, plist(entry("BuildSystemType", "<string>Original")), "not a valid XML property list"},
      {"scheme management, text form", false, "{\n\tSchemeUserState = {\n\t\t\"App.xcscheme\" = ;\n\t};\n}\n",
       "line 3, column 20: expected a string, data, array or dictionary"},
      {"scheme management, XML", false, "<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>",
       "not a valid XML property list"},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto path = folder.file(c.settings ? "WorkspaceSettings.xcsettings" : "xcschememanagement.plist", c.text);
    try {
      if (c.settings) {
        WorkspaceSettings::at(path);
      } else {
        tessel::XCSchemeManagement::at(path);
      }
      ADD_FAILURE() << "read";
    } catch (const platform::PropertyListError& error) {
      // The error names the file both as its path and at the start of its localized description.
      EXPECT_EQ(error.path(), path.string());
      EXPECT_EQ(error.localizedDescription(), "Cannot read " + path.string() + ": " + c.reason);
    }
  }
}

}  // namespace
