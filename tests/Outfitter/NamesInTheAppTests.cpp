// One file of each name in the app, with names and places compared as a Mac's default disk compares
// them: the SDK the developer dragged in before the command ran, files whose names differ only in
// letter case, and how a notice names a file the app already has.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Outfitter/ProjectChecks.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using namespace lines;

const fs::path kForms = kExpected / "Forms";
const std::string kContactNotice = notice("Contact our team to find out what to do.");
// The file reference each form adds for the app's own file.
constexpr const char* kFormReference = "D1A000000000000000000010";

// A form in which an app holds a file: the objects Xcode writes for it (tests/fixtures/Outfitter/
// Forms/<name>.objects) and where they join the example project, each as "identifier /* comment */".
struct Form {
  std::string name;
  std::vector<std::string> mainGroup;   // elements appended to the main group's children
  std::vector<std::string> frameworks;  // build files appended to the target's frameworks phase
  std::vector<std::string> resources;   // build files appended to the target's resources phase
  std::vector<std::string> phases;      // phases appended to the target's phase list
};

class FormTest : public CommandTest {
 protected:
  void addForm(const Form& form) {
    editProject("\tobjects = {\n\n", "\tobjects = {\n\n" + readFile(kForms / (form.name + ".objects")));
    std::string lines;
    for (const auto& element : form.mainGroup) lines += "\t\t\t\t" + element + ",\n";
    editProject("\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n",
                lines + "\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n");
    const std::string frameworks =
        "/* Frameworks */ = {\n\t\t\tisa = PBXFrameworksBuildPhase;\n\t\t\tbuildActionMask = 2147483647;\n"
        "\t\t\tfiles = (\n";
    lines.clear();
    for (const auto& buildFile : form.frameworks) lines += "\t\t\t\t" + buildFile + ",\n";
    editProject(frameworks, frameworks + lines);
    lines.clear();
    for (const auto& buildFile : form.resources) lines += "\t\t\t\t" + buildFile + ",\n";
    editProject("\t\t\t\t5C2E7A452B1D6F0400A4C8E1 /* Assets.xcassets in Resources */,\n",
                "\t\t\t\t5C2E7A452B1D6F0400A4C8E1 /* Assets.xcassets in Resources */,\n" + lines);
    lines.clear();
    for (const auto& phase : form.phases) lines += "\t\t\t\t" + phase + ",\n";
    editProject("\t\t\t\t5C2E7A3B2B1D6F0300A4C8E1 /* Resources */,\n",
                "\t\t\t\t5C2E7A3B2B1D6F0300A4C8E1 /* Resources */,\n" + lines);
  }

  // Runs the command twice: the second run says what the first said and leaves the project file
  // byte for byte as the first left it. The first run's result.
  CommandResult runTwice() {
    const CommandResult result = run();
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string written = readFile(projectFile());
    const CommandResult again = run();
    EXPECT_EQ(again.out, result.out);
    EXPECT_EQ(readFile(projectFile()), written);
    return result;
  }

  // The identifiers of the file references the target's frameworks phase links.
  std::vector<std::string> linked() const {
    const tessel::Tessel bundle((project() / "Marigold.xcodeproj").string());
    std::vector<std::string> identifiers;
    auto phase = bundle.pbxproj.targets("Marigold").at(0)->frameworksBuildPhase();
    for (const auto& buildFile : phase->files().value_or(std::vector<std::shared_ptr<tessel::PBXBuildFile>>{})) {
      identifiers.push_back(buildFile->fileReference ? std::string(buildFile->fileReference->value()) : "?");
    }
    return identifiers;
  }

  // How many file references of the project name a file "VantrelSDK.xcframework" by their paths.
  int sdkReferences() const {
    const tessel::Tessel bundle((project() / "Marigold.xcodeproj").string());
    int count = 0;
    for (const auto& reference : bundle.pbxproj.objects()->fileReferences().objects()) {
      auto last = tessel::lastPathPart(reference->path.value_or(""));
      count += last && platform::sameFileName(*last, "VantrelSDK.xcframework");
    }
    return count;
  }
};

const std::string kSdkGroup = "D1A000000000000000000001 /* VantrelScripts */";
const std::string kSdkReference = "D1A000000000000000000010 /* VantrelSDK.xcframework */";
const std::string kSdkLinked = "D1A000000000000000000011 /* VantrelSDK.xcframework in Frameworks */";

// The SDK as the app holds it before the command runs, and the notice the SDK step gives for it
// (none when it lies where the step unpacks the SDK).
struct SdkForm {
  Form form;
  std::string notice;

  friend void PrintTo(const SdkForm& value, std::ostream* out) { *out << value.form.name; }
};

class SdkFormTest : public FormTest, public ::testing::WithParamInterface<SdkForm> {};

TEST_P(SdkFormTest, TheAppLinksOneVantrelSDK) {
  const SdkForm& sdk = GetParam();
  addForm(sdk.form);
  const CommandResult result = runTwice();
  const std::string notices = sdk.notice.empty() ? "" : notice(sdk.notice) + kContactNotice;
  EXPECT_THAT(result.out, HasSubstr(running(kSDK) + notices + completed(kSDK)));
  // The app's own reference, linked (now) and no second reference.
  EXPECT_EQ(linked(), std::vector<std::string>{kFormReference});
  EXPECT_EQ(sdkReferences(), 1);
  // The SDK is still unpacked, and the other steps do their work.
  EXPECT_TRUE(fs::is_directory(scripts() / "VantrelSDK.xcframework"));
  EXPECT_THAT(result.out, HasSubstr(completed(kEvents)));
  EXPECT_EQ(referencesTo(project() / "Marigold.xcodeproj", scripts() / "VantrelKeys.json"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SdkFormTest,
    ::testing::Values(
        // Dragged into a group of the scripts folder: a reference with its path only.
        SdkForm{{"SdkInScriptsGroup", {kSdkGroup}, {kSdkLinked}, {}, {}}, ""},
        // Dragged in at the main group, linked and embedded.
        SdkForm{{"SdkAtMainGroupEmbedded",
                 {"D1A000000000000000000010 /* VantrelScripts/VantrelSDK.xcframework */"},
                 {"D1A000000000000000000011 /* VantrelScripts/VantrelSDK.xcframework in Frameworks */"},
                 {},
                 {"D1A000000000000000000020 /* Embed Frameworks */"}},
                ""},
        // Dragged in but not linked: that reference is linked.
        SdkForm{{"SdkInScriptsGroupNotLinked", {kSdkGroup}, {}, {}, {}}, ""},
        // The group spelt in another letter case: the same folder on a Mac.
        SdkForm{{"SdkInScriptsGroupSpeltInAnotherCase", {"D1A000000000000000000001 /* vantrelscripts */"}, {kSdkLinked},
                 {}, {}},
                ""},
        // Another folder's copy: the app keeps its own.
        SdkForm{{"SdkFromAnotherFolder",
                 {"D1A000000000000000000010 /* Frameworks/VantrelSDK.xcframework */"},
                 {"D1A000000000000000000011 /* Frameworks/VantrelSDK.xcframework in Frameworks */"},
                 {},
                 {}},
                "VantrelSDK.xcframework is already in the app: Frameworks/VantrelSDK.xcframework"},
        SdkForm{{"SdkBesideTheProject", {kSdkReference}, {kSdkLinked}, {}, {}},
                "VantrelSDK.xcframework is already in the app: VantrelSDK.xcframework"},
        // A place the command cannot work out: named as Xcode's build settings name it.
        SdkForm{{"SdkAmongBuildProducts", {kSdkReference}, {kSdkLinked}, {}, {}},
                "VantrelSDK.xcframework is already in the app: $(BUILT_PRODUCTS_DIR)/VantrelSDK.xcframework"}),
    [](const auto& info) { return info.param.form.name; });

// A file the app copies already, named in the notice of the step that adds a file of its name.
struct NamedFile {
  Form form;
  std::string step;
  std::string notice;
  std::vector<std::string> resources;  // the target's resources after the run, by their names

  friend void PrintTo(const NamedFile& value, std::ostream* out) { *out << value.form.name; }
};

class NamedFileTest : public FormTest, public ::testing::WithParamInterface<NamedFile> {};

TEST_P(NamedFileTest, TheNoticeNamesTheFileAsXcodeDoes) {
  const NamedFile& file = GetParam();
  addForm(file.form);
  const CommandResult result = runTwice();
  EXPECT_THAT(result.out, HasSubstr(running(file.step) + notice(file.notice) + kContactNotice + completed(file.step)));
  const tessel::Tessel bundle((project() / "Marigold.xcodeproj").string());
  EXPECT_EQ(phaseFileNames(bundle.pbxproj.targets("Marigold").at(0)->resourcesBuildPhase()), file.resources);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NamedFileTest,
    ::testing::Values(
        // Made by a build phase into a folder beside the build products.
        NamedFile{{"GoogleServiceInDerivedSources",
                   {"D1A000000000000000000001 /* ../DerivedSources */"},
                   {},
                   {"D1A000000000000000000013 /* GoogleService-Info.plist in Resources */"},
                   {}},
                  kProject,
                  "GoogleService-Info.plist is already in the app: "
                  "$(BUILT_PRODUCTS_DIR)/../DerivedSources/GoogleService-Info.plist",
                  {"Assets.xcassets", "GoogleService-Info.plist", "VantrelKeys.json", "onboarding.json",
                   "purchase.json"}},
        // Under a source tree of the developer's own, through groups with and without a path.
        NamedFile{{"EventsFileInGeneratedGroups",
                   {"D1A000000000000000000001 /* Generated */"},
                   {},
                   {"D1A000000000000000000013 /* onboarding.json in Resources */"},
                   {}},
                  kEvents,
                  "onboarding.json is already in the app: $(APP_CONFIGS)/Generated/Events/onboarding.json",
                  {"Assets.xcassets", "onboarding.json", "VantrelKeys.json", "GoogleService", "purchase.json"}},
        NamedFile{{"GoogleServiceAtAnAbsolutePath",
                   {"D1A000000000000000000010 /* /Users/Shared/Firebase/GoogleService-Info.plist */"},
                   {},
                   {"D1A000000000000000000013 /* /Users/Shared/Firebase/GoogleService-Info.plist in Resources */"},
                   {}},
                  kProject,
                  "GoogleService-Info.plist is already in the app: /Users/Shared/Firebase/GoogleService-Info.plist",
                  {"Assets.xcassets", "/Users/Shared/Firebase/GoogleService-Info.plist", "VantrelKeys.json",
                   "onboarding.json", "purchase.json"}}),
    [](const auto& info) { return info.param.form.name; });

TEST_F(CommandTest, AnEventsFileRenamedOnlyInLetterCaseIsTheFileTheAppCopies) {
  const CommandResult first = run();
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string written = readFile(projectFile());
  fs::rename(scripts() / "events" / "onboarding.json", scripts() / "events" / "Onboarding.json");
  const CommandResult again = run();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(readFile(projectFile()), written);
}

TEST_F(CommandTest, ARunFromTheScriptsFolderSpeltInAnotherCaseFindsTheToolsOwnFiles) {
  const CommandResult first = run();
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string written = readFile(projectFile());
  const fs::path renamed = project() / "vantrelscripts";
  fs::rename(scripts(), renamed);
  const CommandResult again = runFrom(renamed, {"-p", "../Marigold.xcodeproj", "-t", "Marigold"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(readFile(projectFile()), written);
}

TEST_F(CommandTest, TheNewInfoPlistsReferenceIsFoundByItsPlaceSpeltInAnotherCase) {
  // A target without Info.plist, for which the Plist step makes one in the scripts folder; the
  // developer dragged that file in before, through a path spelt in another letter case.
  editProject("\t\t\t\tINFOPLIST_FILE = Marigold/Info.plist;\n", "");
  const std::string reference = "D1A000000000000000000010 /* vantrelscripts/info.plist */";
  editProject("/* Begin PBXFileReference section */\n",
              "/* Begin PBXFileReference section */\n\t\t" + reference +
                  " = {isa = PBXFileReference; lastKnownFileType = text.plist.xml; path = vantrelscripts/info.plist; "
                  "sourceTree = \"<group>\"; };\n");
  editProject("\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n",
              "\t\t\t\t" + reference + ",\n\t\t\t\t5C2E7A3E2B1D6F0300A4C8E1 /* Products */,\n");
  const CommandResult result = run();
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(fs::exists(scripts() / "Info.plist"));
  EXPECT_EQ(referencesTo(project() / "Marigold.xcodeproj", scripts() / "Info.plist"), 1);
}

}  // namespace
}  // namespace outfitter_testing
