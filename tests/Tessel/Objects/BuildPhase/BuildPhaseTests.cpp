/*
 * Tests how build phases, build files and build rules are read from project text, written back,
 * compared and edited. Most tests parse the shared kPhases fixture into Objects and check the key
 * and value that each object writes. Other tests check the errors raised for malformed input, the
 * mapping between phase kinds and their names, and how add, setFiles and setFile build up phases.
 * Reading never links a build file to its phase. Only add and setFiles create that weak buildPhase
 * link, and equality of build files depends on it.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"
#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "tests/Tessel/Objects/ObjectFixture.hpp"

namespace tessel {
namespace {

using namespace testing_objects;

// The fixture holds one phase of each kind and copy phases with destination codes 10, 9 and 16. It
// also has two shell phases, an empty rule and a full rule. Some build files point at objects that
// are missing: GONE is listed in SRC but never defined, BF3 points at NOFILE and BF6 at NOPRODUCT.
// GONE has no comment here but is written as "(null) in Sources", so written comments are worked
// out again rather than copied.
const char* const kPhases = R"pbx({
  SRC /* Sources */ = {isa = PBXSourcesBuildPhase; files = (BF1 /* App.swift in Sources */, BF2 /* Sources/Util.swift in Sources */, GONE, BF3 /* (null) in Sources */); };
  FW /* Frameworks */ = {
    isa = PBXFrameworksBuildPhase;
    buildActionMask = 8;
    comments = "kept on write";
    files = (
      BF4 /* P in Frameworks */,
      BF6 /* (null) in Frameworks */,
    );
    inputFileListPaths = (a.xcfilelist);
    outputFileListPaths = ();
    runOnlyForDeploymentPostprocessing = 1;
  };
  RES /* Resources */ = {isa = PBXResourcesBuildPhase; buildActionMask = 2147483647; runOnlyForDeploymentPostprocessing = 0; };
  HDR /* Headers */ = {isa = PBXHeadersBuildPhase; files = (); };
  REZ /* Rez */ = {isa = PBXRezBuildPhase; files = (); };
  CP1 /* Embed Frameworks */ = {isa = PBXCopyFilesBuildPhase; buildActionMask = 2147483647; dstPath = ""; dstSubfolderSpec = 10; files = (BF5 /* Lib.framework in Embed Frameworks */); name = "Embed Frameworks"; runOnlyForDeploymentPostprocessing = 0; };
  CP2 /* CopyFiles */ = {isa = PBXCopyFilesBuildPhase; dstSubfolderSpec = 9; files = (BF7 /* App.swift in CopyFiles */); };
  CP3 /* CopyFiles */ = {isa = PBXCopyFilesBuildPhase; dstPath = "include/$(PRODUCT_NAME)"; dstSubfolderSpec = 16; };
  SH1 /* ShellScript */ = {isa = PBXShellScriptBuildPhase; files = (BF8 /* App.swift in ShellScript */); shellPath = /bin/sh; shellScript = "echo \"hi\"\nexit 0\n"; };
  SH2 /* Lint */ = {isa = PBXShellScriptBuildPhase; alwaysOutOfDate = 1; dependencyFile = "$(DERIVED_FILE_DIR)/deps.d"; inputFileListPaths = (); inputPaths = (in1, in2); name = Lint; outputPaths = (out1); showEnvVarsInLog = 0; shellPath = /bin/zsh; shellScript = lint; };
  BF1 /* App.swift in Sources */ = {isa = PBXBuildFile; fileRef = F1 /* App.swift */; };
  BF2 /* Sources/Util.swift in Sources */ = {isa = PBXBuildFile; fileRef = F2 /* Sources/Util.swift */; settings = {ATTRIBUTES = (Weak, ); COMPILER_FLAGS = "-w"; }; };
  BF3 /* (null) in Sources */ = {isa = PBXBuildFile; fileRef = NOFILE; };
  BF4 /* P in Frameworks */ = {isa = PBXBuildFile; productRef = PD1 /* P */; };
  BF5 /* Lib.framework in Embed Frameworks */ = {isa = PBXBuildFile; fileRef = F3 /* Lib.framework */; platformFilter = ios; platformFilters = (ios, maccatalyst); settings = {}; };
  BF6 /* (null) in Frameworks */ = {isa = PBXBuildFile; productRef = NOPRODUCT; };
  BF7 /* App.swift in CopyFiles */ = {isa = PBXBuildFile; fileRef = F1 /* App.swift */; };
  BF8 /* App.swift in ShellScript */ = {isa = PBXBuildFile; fileRef = F1 /* App.swift */; };
  F1 /* App.swift */ = {isa = PBXFileReference; name = App.swift; path = Sources/App.swift; sourceTree = "<group>"; };
  F2 /* Sources/Util.swift */ = {isa = PBXFileReference; path = Sources/Util.swift; sourceTree = "<group>"; };
  F3 /* Lib.framework */ = {isa = PBXFileReference; name = Lib.framework; path = Lib.framework; sourceTree = BUILT_PRODUCTS_DIR; };
  PD1 /* P */ = {isa = XCSwiftPackageProductDependency; productName = P; };
  RULE1 /* PBXBuildRule */ = {isa = PBXBuildRule; };
  RULE2 /* PBXBuildRule */ = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; filePatterns = "*.txt"; fileType = pattern.proxy; inputFiles = (); isEditable = 1; name = "Files '*.txt' using Script"; outputFiles = ("$(DERIVED_FILE_DIR)/x.h"); outputFilesCompilerFlags = (); runOncePerArchitecture = 0; script = "echo \"x\"\n"; };
})pbx";

// Builds the four keys that a plain phase writes. The mask defaults to "2147483647" and the flag
// to "0" because a phase read without them, such as SRC, writes those defaults.
PlistValue phaseEntry(const char* isa, PlistValue files, const char* mask = "2147483647", const char* runOnly = "0") {
  return PlistValue{{"isa", isa}, {"buildActionMask", mask}, {"files", std::move(files)}, {"runOnlyForDeploymentPostprocessing", runOnly}};
}

// Also shows that unknown keys such as FW's "comments" survive, and that FW's file-list paths are
// written only because they were read. CP3, read without "files", writes no files key, as RES
// does.
TEST(BuildPhaseCodingTest, PhasesAndRulesAreWrittenBackWithTheirKeysAndComments) {
  Objects objects(kPhases);
  // Takes the entry by value, so each call extends its own copy of a phaseEntry result with the
  // extra keys.
  auto withKeys = [](PlistValue entry, std::initializer_list<std::pair<CommentedString, PlistValue>> more) {
    for (const auto& [key, value] : more) entry.set(key, value);
    return entry;
  };
  // Each triple gives an identifier, the expected key with its comment, and the expected value.
  // SH1 writes empty inputPaths and outputPaths that it never read, and leaves out
  // showEnvVarsInLog and alwaysOutOfDate. SH2 writes both flags because 0 and 1 differ from their
  // defaults. RULE1, read empty, still writes compilerSpec and fileType as "", isEditable as "0"
  // and an empty outputFiles.
  expectEntries(
      objects,
      {
          // Without "buildActionMask" and the flag, the defaults are written.
          {"SRC", CommentedString("SRC", "Sources"),
           phaseEntry("PBXSourcesBuildPhase",
                      PlistValue::Array{id("BF1", "App.swift in Sources"), id("BF2", "Sources/Util.swift in Sources"),
                                        id("GONE", "(null) in Sources"), id("BF3", "(null) in Sources")})},
          {"FW", CommentedString("FW", "Frameworks"),
           withKeys(phaseEntry("PBXFrameworksBuildPhase",
                               PlistValue::Array{id("BF4", "P in Frameworks"), id("BF6", "(null) in Frameworks")}, "8",
                               "1"),
                    {{"comments", "kept on write"},
                     {"inputFileListPaths", texts({"a.xcfilelist"})},
                     {"outputFileListPaths", PlistValue::Array{}}})},
          // A phase read without "files" writes none.
          {"RES", CommentedString("RES", "Resources"),
           {{"isa", "PBXResourcesBuildPhase"},
            {"buildActionMask", "2147483647"},
            {"runOnlyForDeploymentPostprocessing", "0"}}},
          {"HDR", CommentedString("HDR", "Headers"), phaseEntry("PBXHeadersBuildPhase", PlistValue::Array{})},
          {"REZ", CommentedString("REZ", "Rez"), phaseEntry("PBXRezBuildPhase", PlistValue::Array{})},
          {"CP1", CommentedString("CP1", "Embed Frameworks"),
           withKeys(phaseEntry("PBXCopyFilesBuildPhase",
                               PlistValue::Array{id("BF5", "Lib.framework in Embed Frameworks")}),
                    {{"dstPath", ""}, {"dstSubfolderSpec", "10"}, {"name", "Embed Frameworks"}})},
          // A destination code without a case is kept as read.
          {"CP2", CommentedString("CP2", "CopyFiles"),
           withKeys(phaseEntry("PBXCopyFilesBuildPhase", PlistValue::Array{id("BF7", "App.swift in CopyFiles")}),
                    {{"dstSubfolderSpec", "9"}})},
          {"CP3", CommentedString("CP3", "CopyFiles"),
           {{"isa", "PBXCopyFilesBuildPhase"},
            {"buildActionMask", "2147483647"},
            {"dstPath", "include/$(PRODUCT_NAME)"},
            {"dstSubfolderSpec", "16"},
            {"runOnlyForDeploymentPostprocessing", "0"}}},
          // Flags at their defaults are left out; the path lists are always written.
          {"SH1", CommentedString("SH1", "ShellScript"),
           withKeys(phaseEntry("PBXShellScriptBuildPhase", PlistValue::Array{id("BF8", "App.swift in ShellScript")}),
                    {{"inputPaths", PlistValue::Array{}},
                     {"outputPaths", PlistValue::Array{}},
                     {"shellPath", "/bin/sh"},
                     {"shellScript", "echo \"hi\"\nexit 0\n"}})},
          {"SH2", CommentedString("SH2", "Lint"),
           {{"isa", "PBXShellScriptBuildPhase"},
            {"alwaysOutOfDate", "1"},
            {"buildActionMask", "2147483647"},
            {"dependencyFile", "$(DERIVED_FILE_DIR)/deps.d"},
            {"inputFileListPaths", PlistValue::Array{}},
            {"inputPaths", texts({"in1", "in2"})},
            {"name", "Lint"},
            {"outputPaths", texts({"out1"})},
            {"runOnlyForDeploymentPostprocessing", "0"},
            {"shellPath", "/bin/zsh"},
            {"shellScript", "lint"},
            {"showEnvVarsInLog", "0"}}},
          {"RULE1", CommentedString("RULE1", "PBXBuildRule"),
           {{"isa", "PBXBuildRule"},
            {"compilerSpec", ""},
            {"fileType", ""},
            {"isEditable", "0"},
            {"outputFiles", PlistValue::Array{}}}},
          {"RULE2", CommentedString("RULE2", "PBXBuildRule"),
           {{"isa", "PBXBuildRule"},
            {"compilerSpec", "com.apple.compilers.proxy.script"},
            {"filePatterns", "*.txt"},
            {"fileType", "pattern.proxy"},
            {"inputFiles", PlistValue::Array{}},
            {"isEditable", "1"},
            {"name", "Files '*.txt' using Script"},
            {"outputFiles", texts({"$(DERIVED_FILE_DIR)/x.h"})},
            {"outputFilesCompilerFlags", PlistValue::Array{}},
            {"runOncePerArchitecture", "0"},
            {"script", "echo \"x\"\n"}}},
      });

  // SH1 was read without either flag. showEnvVarsInLog reads as true and alwaysOutOfDate as false,
  // which is why SH1's written entry had neither.
  auto script = objects.get<PBXShellScriptBuildPhase>("SH1");
  EXPECT_TRUE(script->showEnvVarsInLog);
  EXPECT_FALSE(script->alwaysOutOfDate);
  // Parsing turned the text's escaped quotes and \n into real characters. validString quotes and
  // escapes them again, giving back the fixture's text.
  EXPECT_EQ(CommentedString(*script->shellScript).validString(), R"("echo \"hi\"\nexit 0\n")");
  // Code 10 reads as frameworks and 16 as productsDirectory. Code 9 has no case, so CP2 keeps the
  // raw number when written.
  EXPECT_EQ(objects.get<PBXCopyFilesBuildPhase>("CP1")->dstSubfolderSpec, PBXCopyFilesBuildPhase::SubFolder::frameworks);
  EXPECT_EQ(objects.get<PBXCopyFilesBuildPhase>("CP3")->dstSubfolderSpec,
            PBXCopyFilesBuildPhase::SubFolder::productsDirectory);
  // SRC had no buildActionMask, so it holds the default, which writes as 2147483647.
  EXPECT_EQ(objects.get<PBXSourcesBuildPhase>("SRC")->buildActionMask, PBXBuildPhase::defaultBuildActionMask);
  // FW's stored 1 reads as true.
  EXPECT_TRUE(objects.get<PBXFrameworksBuildPhase>("FW")->runOnlyForDeploymentPostprocessing);
}

// Each string is one object in tab-indented layout. Build files and file references fit on one
// line, while phases, rules and the package product span several. In the C++ source, \\\" and \\n
// stand for the escaped quote and newline that the text itself contains.
TEST(BuildPhaseCodingTest, XcodeLayoutRoundTrips) {
  expectRoundTrip({
      "\t\tBF1 /* App.swift in Sources */ = {isa = PBXBuildFile; fileRef = F1 /* App.swift */; };\n",
      "\t\tBF2 /* Lib.framework in Embed Frameworks */ = {isa = PBXBuildFile; fileRef = F2 /* Lib.framework */; settings = {ATTRIBUTES = (CodeSignOnCopy, RemoveHeadersOnCopy, ); }; };\n",
      "\t\tBF3 /* P in Frameworks */ = {isa = PBXBuildFile; platformFilter = ios; productRef = PD1 /* P */; };\n",
      "\t\tF1 /* App.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = App.swift; sourceTree = \"<group>\"; };\n",
      "\t\tF2 /* Lib.framework */ = {isa = PBXFileReference; lastKnownFileType = wrapper.framework; path = Lib.framework; sourceTree = \"<group>\"; };\n",
      "\t\tPD1 /* P */ = {\n"
      "\t\t\tisa = XCSwiftPackageProductDependency;\n"
      "\t\t\tproductName = P;\n"
      "\t\t};\n",
      "\t\tSRC /* Sources */ = {\n"
      "\t\t\tisa = PBXSourcesBuildPhase;\n"
      "\t\t\tbuildActionMask = 2147483647;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t\tBF1 /* App.swift in Sources */,\n"
      "\t\t\t);\n"
      "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
      "\t\t};\n",
      "\t\tFW /* Frameworks */ = {\n"
      "\t\t\tisa = PBXFrameworksBuildPhase;\n"
      "\t\t\tbuildActionMask = 2147483647;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t\tBF3 /* P in Frameworks */,\n"
      "\t\t\t);\n"
      "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
      "\t\t};\n",
      "\t\tCP /* Embed Frameworks */ = {\n"
      "\t\t\tisa = PBXCopyFilesBuildPhase;\n"
      "\t\t\tbuildActionMask = 2147483647;\n"
      "\t\t\tdstPath = \"\";\n"
      "\t\t\tdstSubfolderSpec = 10;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t\tBF2 /* Lib.framework in Embed Frameworks */,\n"
      "\t\t\t);\n"
      "\t\t\tname = \"Embed Frameworks\";\n"
      "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
      "\t\t};\n",
      "\t\tSH /* Run Script */ = {\n"
      "\t\t\tisa = PBXShellScriptBuildPhase;\n"
      "\t\t\talwaysOutOfDate = 1;\n"
      "\t\t\tbuildActionMask = 2147483647;\n"
      "\t\t\tfiles = (\n"
      "\t\t\t);\n"
      "\t\t\tinputFileListPaths = (\n"
      "\t\t\t);\n"
      "\t\t\tinputPaths = (\n"
      "\t\t\t\t\"$(SRCROOT)/in.txt\",\n"
      "\t\t\t);\n"
      "\t\t\tname = \"Run Script\";\n"
      "\t\t\toutputFileListPaths = (\n"
      "\t\t\t);\n"
      "\t\t\toutputPaths = (\n"
      "\t\t\t);\n"
      "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
      "\t\t\tshellPath = /bin/sh;\n"
      "\t\t\tshellScript = \"if [ -x \\\"$TOOL\\\" ]; then\\n\\t\\\"$TOOL\\\" lint\\nfi\\n\";\n"
      "\t\t\tshowEnvVarsInLog = 0;\n"
      "\t\t};\n",
      "\t\tRULE /* PBXBuildRule */ = {\n"
      "\t\t\tisa = PBXBuildRule;\n"
      "\t\t\tcompilerSpec = com.apple.compilers.proxy.script;\n"
      "\t\t\tfilePatterns = \"*.txt\";\n"
      "\t\t\tfileType = pattern.proxy;\n"
      "\t\t\tinputFiles = (\n"
      "\t\t\t);\n"
      "\t\t\tisEditable = 1;\n"
      "\t\t\toutputFiles = (\n"
      "\t\t\t\t\"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).h\",\n"
      "\t\t\t);\n"
      "\t\t\tscript = \"cp \\\"$SCRIPT_INPUT_FILE\\\" \\\"$SCRIPT_OUTPUT_FILE_0\\\"\\n\";\n"
      "\t\t};\n",
  });
}

// Checks that each build file is written with a comment joining its element's name and the name of
// the phase that lists it.
TEST(BuildPhaseCodingTest, BuildFilesAreWrittenWithTheirPhase) {
  Objects objects(kPhases);
  const ExpectedEntry entries[] = {
      {"BF1", CommentedString("BF1", "App.swift in Sources"), {{"isa", "PBXBuildFile"}, {"fileRef", id("F1", "App.swift")}}},
      {"BF2",
       CommentedString("BF2", "Sources/Util.swift in Sources"),
       {{"isa", "PBXBuildFile"},
        {"fileRef", id("F2", "Sources/Util.swift")},
        {"settings", {{"ATTRIBUTES", texts({"Weak"})}, {"COMPILER_FLAGS", "-w"}}}}},
      // A file that cannot be found keeps its identifier, without comment.
      {"BF3", CommentedString("BF3", "(null) in Sources"), {{"isa", "PBXBuildFile"}, {"fileRef", id("NOFILE")}}},
      {"BF4", CommentedString("BF4", "P in Frameworks"), {{"isa", "PBXBuildFile"}, {"productRef", id("PD1", "P")}}},
      {"BF5",
       CommentedString("BF5", "Lib.framework in Embed Frameworks"),
       {{"isa", "PBXBuildFile"},
        {"fileRef", id("F3", "Lib.framework")},
        {"platformFilter", "ios"},
        {"platformFilters", texts({"ios", "maccatalyst"})},
        {"settings", PlistValue()}}},
      // So does a package product that cannot be found.
      {"BF6", CommentedString("BF6", "(null) in Frameworks"), {{"isa", "PBXBuildFile"}, {"productRef", id("NOPRODUCT")}}},
      {"BF7", CommentedString("BF7", "App.swift in CopyFiles"), {{"isa", "PBXBuildFile"}, {"fileRef", id("F1", "App.swift")}}},
      {"BF8", CommentedString("BF8", "App.swift in ShellScript"), {{"isa", "PBXBuildFile"}, {"fileRef", id("F1", "App.swift")}}},
  };
  // The map is keyed by build file identifier. Its 8 entries match BF1 to BF8, while GONE, which
  // SRC lists but which is no object, gives no pair.
  auto pairs = objects.store->buildPhaseFile();
  EXPECT_EQ(pairs.size(), std::size(entries));
  for (const auto& expected : entries) {
    SCOPED_TRACE(expected.identifier);
    auto pair = pairs.find(expected.identifier);
    ASSERT_NE(pair, pairs.end());
    // Writing BF3 gives the comment "(null) in Sources" because NOFILE resolves to nothing. Its
    // fileRef keeps the bare identifier.
    auto [key, value] = pair->second.plistKeyAndValue(objects.proj, expected.identifier);
    EXPECT_EQ(key, expected.key);
    EXPECT_EQ(value, expected.value);
    // Reading a file links no build file to its phase.
    EXPECT_EQ(pair->second.buildFile->buildPhase.lock(), nullptr);
  }
  // A build file with only a productRef takes its name from the product's productName. A dangling
  // fileRef gives no name at all.
  EXPECT_EQ(objects.get<PBXBuildFile>("BF4")->fileName(), "P");
  EXPECT_EQ(objects.get<PBXBuildFile>("BF3")->fileName(), std::nullopt);
}

// Flags accept only 0 or 1, so any other number is dataCorrupted. A scalar where a list belongs,
// or a list where a scalar belongs, is typeMismatch.
TEST(BuildPhaseCodingTest, DecodingErrors) {
  struct Case {
    const char* fragment;
    DecodingError::Case kind;
    const char* key;
  };
  const Case cases[] = {
      {"{ A = {isa = PBXSourcesBuildPhase; runOnlyForDeploymentPostprocessing = 2; }; }",
       DecodingError::Case::dataCorrupted, "runOnlyForDeploymentPostprocessing"},
      {"{ A = {isa = PBXShellScriptBuildPhase; showEnvVarsInLog = 5; }; }", DecodingError::Case::dataCorrupted,
       "showEnvVarsInLog"},
      {"{ A = {isa = PBXShellScriptBuildPhase; alwaysOutOfDate = 3; }; }", DecodingError::Case::dataCorrupted,
       "alwaysOutOfDate"},
      {"{ A = {isa = PBXBuildRule; isEditable = 2; }; }", DecodingError::Case::dataCorrupted, "isEditable"},
      {"{ A = {isa = PBXBuildRule; runOncePerArchitecture = 9; }; }", DecodingError::Case::dataCorrupted,
       "runOncePerArchitecture"},
      {"{ A = {isa = PBXFrameworksBuildPhase; files = F; }; }", DecodingError::Case::typeMismatch, "files"},
      {"{ A = {isa = PBXShellScriptBuildPhase; inputPaths = x; }; }", DecodingError::Case::typeMismatch, "inputPaths"},
      {"{ A = {isa = PBXBuildFile; fileRef = (F); }; }", DecodingError::Case::typeMismatch, "fileRef"},
      {"{ A = {isa = PBXBuildFile; settings = x; }; }", DecodingError::Case::typeMismatch, "settings"},
      {"{ A = {isa = PBXCopyFilesBuildPhase; dstPath = (); }; }", DecodingError::Case::typeMismatch, "dstPath"},
  };
  // The offending key must appear in the description so that the error points at the field.
  for (const auto& [fragment, kind, key] : cases) {
    SCOPED_TRACE(fragment);
    // Parses the single-object fragment and returns the DecodingError that the read raised.
    auto error = decodingErrorOf(fragment);
    EXPECT_EQ(error.kind(), kind);
    EXPECT_NE(error.description().find(key), std::string::npos) << error.description();
  }
}

// Checks that each phase kind and its raw name map both ways, and how display names fall back.
TEST(BuildPhaseTest, NamesAndKinds) {
  const std::pair<BuildPhase, const char*> texts[] = {
      {BuildPhase::sources, "Sources"},     {BuildPhase::frameworks, "Frameworks"},
      {BuildPhase::resources, "Resources"}, {BuildPhase::copyFiles, "CopyFiles"},
      {BuildPhase::runScript, "Run Script"}, {BuildPhase::headers, "Headers"},
      {BuildPhase::carbonResources, "Rez"},
  };
  // rawValue and buildPhaseNamed must be inverses for every kind, for example carbonResources and
  // "Rez".
  for (const auto& [phase, text] : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rawValue(phase), text);
    EXPECT_EQ(buildPhaseNamed(text), phase);
  }
  // Lookup is case-sensitive. "ShellScript", the display name of an unnamed script phase, is not a
  // kind name.
  EXPECT_EQ(buildPhaseNamed("sources"), std::nullopt);
  EXPECT_EQ(buildPhaseNamed("ShellScript"), std::nullopt);

  // A phase's "name" key, as in CP1 and SH2, becomes its display name. Without one, copy phases
  // show "CopyFiles", script phases show "ShellScript" and the others show their kind's raw name.
  Objects objects(kPhases);
  const std::tuple<const char*, BuildPhase, const char*> phases[] = {
      {"SRC", BuildPhase::sources, "Sources"},     {"FW", BuildPhase::frameworks, "Frameworks"},
      {"RES", BuildPhase::resources, "Resources"}, {"HDR", BuildPhase::headers, "Headers"},
      {"REZ", BuildPhase::carbonResources, "Rez"}, {"CP1", BuildPhase::copyFiles, "Embed Frameworks"},
      {"CP2", BuildPhase::copyFiles, "CopyFiles"}, {"SH1", BuildPhase::runScript, "ShellScript"},
      {"SH2", BuildPhase::runScript, "Lint"},
  };
  for (const auto& [identifier, kind, name] : phases) {
    SCOPED_TRACE(identifier);
    auto phase = objects.get<PBXBuildPhase>(identifier);
    // buildPhase() and type() must report the same kind for every phase.
    EXPECT_EQ(phase->buildPhase(), kind);
    EXPECT_EQ(phase->type(), kind);
    EXPECT_EQ(phase->displayName(), name);
  }
}

// Checks that add returns the build file a phase already lists for an element, and otherwise
// creates, stores and lists a new one.
TEST(BuildPhaseTest, AddFileReusesOrAppends) {
  Objects objects(kPhases);
  auto sources = objects.get<PBXSourcesBuildPhase>("SRC");
  auto app = objects.get<PBXFileReference>("F1");
  auto lib = objects.get<PBXFileReference>("F3");
  // Copies the optional list before any add so that the first add can be shown to change nothing.
  auto listed = sources->fileReferences;

  // The build file already listed for the element comes back; nothing changes.
  EXPECT_EQ(sources->add(app), objects.get<PBXBuildFile>("BF1"));
  EXPECT_TRUE(sameIdentifiers(sources->fileReferences, listed));

  // A new one joins the store and the list; the identifier that did not resolve is dropped.
  auto added = sources->add(lib);
  // A new build file gets a temporary reference and is stored in buildFiles under its uuid.
  EXPECT_TRUE(added->reference()->isTemporary());
  EXPECT_EQ(objects.store->buildFiles().find(added->uuid()), added);
  EXPECT_EQ(added->fileReference, lib->reference());
  EXPECT_EQ(added->buildPhase.lock(), sources);
  std::vector<std::string> identifiers;
  for (const auto& reference : *sources->fileReferences) identifiers.emplace_back(reference->value());
  // The list started as BF1, BF2, GONE, BF3. After the add it is BF1, BF2, BF3 plus the new file:
  // GONE is dropped because no such object exists, while BF3 stays because BF3 itself exists, even
  // though its file does not.
  EXPECT_EQ(identifiers, (std::vector<std::string>{"BF1", "BF2", "BF3", std::string(added->uuid())}));
  // A second add of the same element finds the new file, so the count stays at 4.
  EXPECT_EQ(sources->add(lib), added);
  EXPECT_EQ(sources->fileReferences->size(), 4u);
  // Every listed build file now links to the phase.
  auto files = sources->files();
  for (const auto& file : *files) EXPECT_EQ(file->buildPhase.lock(), sources);

  // A phase read without a list gets one, so the new build file is written.
  auto resources = objects.get<PBXResourcesBuildPhase>("RES");
  // RES was read with no files list, so add has to create one.
  auto resource = resources->add(app);
  ASSERT_TRUE(resources->fileReferences);
  EXPECT_EQ(*resources->fileReferences, std::vector<ReferencePtr>{resource->reference()});
  auto [key, value] = resources->plistKeyAndValue(objects.proj, "RES");
  // The comment "App.swift in Resources" joins F1's name with the phase's display name.
  EXPECT_EQ(*value.find("files"), PlistValue(PlistValue::Array{id(std::string(resource->uuid()), "App.swift in Resources")}));
}

// Checks new phases that belong to no store, and the creation of script phases, copy phases and
// build-file elements.
TEST(BuildPhaseTest, NewPhasesAndTheStore) {
  Objects objects(kPhases);
  auto app = objects.get<PBXFileReference>("F1");
  // A new phase gets a TEMP_ uuid and, unlike RES, starts with an empty files list, so it writes
  // "files = ()".
  auto phase = PBXObject::create<PBXSourcesBuildPhase>();
  EXPECT_TRUE(phase->uuid().starts_with("TEMP_"));
  auto [key, value] = phase->plistKeyAndValue(objects.proj, "N");
  EXPECT_EQ(value, phaseEntry("PBXSourcesBuildPhase", PlistValue::Array{}));

  // A phase in no store cannot make a build file, but finds one it already lists.
  try {
    // Creating a build file needs a store, so add on a phase outside any store throws orphaned.
    phase->add(app);
    FAIL();
  } catch (const PBXObjectError& error) {
    EXPECT_EQ(error.kind(), PBXObjectError::Case::orphaned);
    EXPECT_EQ(error.description(),
              "Trying to use object PBXSourcesBuildPhase with reference '" + std::string(phase->uuid()) +
                  "' before being added to any project");
  }
  // The failed add left the list empty.
  EXPECT_TRUE(phase->fileReferences->empty());
  auto buildFile = PBXObject::create<PBXBuildFile>(app);
  // setFiles links the build file to the phase, and add then finds it by its element without
  // needing a store.
  phase->setFiles(std::vector{buildFile});
  EXPECT_EQ(buildFile->buildPhase.lock(), phase);
  EXPECT_EQ(phase->add(app), buildFile);
  // Passing nullopt removes the list entirely, so both the references and files() become absent.
  phase->setFiles(std::nullopt);
  EXPECT_EQ(phase->fileReferences, std::nullopt);
  EXPECT_EQ(phase->files(), std::nullopt);

  // The crash-report phase the command adds.
  auto script = PBXObject::create<PBXShellScriptBuildPhase>(
      std::nullopt, std::vector<std::string>{"${DWARF_DSYM_FOLDER_PATH}/${DWARF_DSYM_FILE_NAME}"},
      std::vector<std::string>{}, std::nullopt, std::nullopt, "/bin/sh", "\"${SRCROOT}/VantrelScripts/Crashlytics/run\"");
  auto [scriptKey, scriptValue] = script->plistKeyAndValue(objects.proj, "S");
  EXPECT_EQ(scriptKey, CommentedString("S", "ShellScript"));
  EXPECT_EQ(scriptValue, (PlistValue{{"isa", "PBXShellScriptBuildPhase"},
                                     {"buildActionMask", "2147483647"},
                                     {"files", PlistValue::Array{}},
                                     {"inputPaths", texts({"${DWARF_DSYM_FOLDER_PATH}/${DWARF_DSYM_FILE_NAME}"})},
                                     {"outputPaths", PlistValue::Array{}},
                                     {"runOnlyForDeploymentPostprocessing", "0"},
                                     {"shellPath", "/bin/sh"},
                                     {"shellScript", "\"${SRCROOT}/VantrelScripts/Crashlytics/run\""}}));

  // SubFolder::frameworks is written as code 10, and the unnamed copy phase is commented
  // "CopyFiles".
  auto copy = PBXObject::create<PBXCopyFilesBuildPhase>("", PBXCopyFilesBuildPhase::SubFolder::frameworks);
  auto [copyKey, copyValue] = copy->plistKeyAndValue(objects.proj, "C");
  EXPECT_EQ(copyKey, CommentedString("C", "CopyFiles"));
  EXPECT_EQ(*copyValue.find("dstSubfolderSpec"), PlistValue("10"));

  // Setting a build file's element stores the element's reference, temporary or not.
  auto element = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), "New.swift", "New.swift");
  buildFile->setFile(element);
  EXPECT_EQ(buildFile->fileReference, element->reference());
  EXPECT_EQ(buildFile->file(), element);
  // A null element clears fileReference.
  buildFile->setFile(nullptr);
  EXPECT_EQ(buildFile->fileReference, nullptr);
}

// Shows which fields take part in equality of build files, phases and rules.
TEST(BuildPhaseEqualityTest, FieldsDecide) {
  Objects objects(R"({
    A = {isa = PBXBuildFile; fileRef = F; platformFilter = ios; platformFilters = (ios); };
    B = {isa = PBXBuildFile; fileRef = F; platformFilter = ios; platformFilters = (macos); settings = {}; };
    C = {isa = PBXBuildFile; fileRef = F; platformFilter = macos; };
    D = {isa = PBXBuildFile; fileRef = F; platformFilter = ios; settings = {X = 1; }; };
    S1 = {isa = PBXSourcesBuildPhase; files = (A); };
    S2 = {isa = PBXSourcesBuildPhase; files = (A); buildActionMask = 2147483647; };
    S3 = {isa = PBXSourcesBuildPhase; files = (B); };
    K1 = {isa = PBXFrameworksBuildPhase; files = (A); };
    C1 = {isa = PBXCopyFilesBuildPhase; files = (A); dstSubfolderSpec = 10; };
    C2 = {isa = PBXCopyFilesBuildPhase; files = (A); dstSubfolderSpec = 16; };
    R1 = {isa = PBXBuildRule; fileType = a; };
    R2 = {isa = PBXBuildRule; fileType = a; compilerSpec = ""; };
    R3 = {isa = PBXBuildRule; fileType = a; runOncePerArchitecture = 0; };
  })");
  // A and B differ only in platformFilters and in absent versus empty settings.
  auto a = objects.get<PBXBuildFile>("A");
  auto b = objects.get<PBXBuildFile>("B");
  // Platform filter lists do not take part; absent settings equal empty ones.
  EXPECT_TRUE(*a == *b);
  // C has a different platformFilter, and D has settings with content.
  EXPECT_FALSE(*a == *objects.get<PBXBuildFile>("C"));
  EXPECT_FALSE(*a == *objects.get<PBXBuildFile>("D"));
  auto s1 = objects.get<PBXBuildPhase>("S1");
  // A missing buildActionMask equals the default written explicitly.
  EXPECT_TRUE(*s1 == *objects.get<PBXBuildPhase>("S2"));
  EXPECT_FALSE(*s1 == *objects.get<PBXBuildPhase>("S3"));  // another identifier listed
  EXPECT_FALSE(*s1 == *objects.get<PBXBuildPhase>("K1"));  // another kind
  EXPECT_FALSE(*objects.get<PBXBuildPhase>("K1") == *s1);
  // Copy phases that differ only in destination code are unequal.
  EXPECT_FALSE(*objects.get<PBXBuildPhase>("C1") == *objects.get<PBXBuildPhase>("C2"));
  // A missing compilerSpec equals "". A missing runOncePerArchitecture does not equal 0.
  EXPECT_TRUE(*objects.get<PBXBuildRule>("R1") == *objects.get<PBXBuildRule>("R2"));
  EXPECT_FALSE(*objects.get<PBXBuildRule>("R1") == *objects.get<PBXBuildRule>("R3"));

  // The phase link compares the linked phases by their fields.
  s1->setFiles(s1->files());
  EXPECT_FALSE(*a == *b);
  // S2 equals S1 field by field, so linking B to it makes the two files equal again.
  b->buildPhase = objects.get<PBXBuildPhase>("S2");
  EXPECT_TRUE(*a == *b);
  // K1 is a different kind of phase, so the files differ once more.
  b->buildPhase = objects.get<PBXBuildPhase>("K1");
  EXPECT_FALSE(*a == *b);

  auto pairs = objects.store->buildPhaseFile();
  // A pair must equal itself even though both sides hold the same linked build file and phase.
  EXPECT_TRUE(pairs.at("A") == pairs.at("A"));
}

}  // namespace
}  // namespace tessel
