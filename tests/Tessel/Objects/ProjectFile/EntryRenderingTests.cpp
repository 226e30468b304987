/*
 * Checks that an entry renders to the same text whether it is written straight from an object or
 * from the key and value tree the object yields through plistKeyAndValue, and that a dictionary
 * repeating a key text is refused. The first test loads kEveryKind into an Objects fixture, adds a
 * configuration made in code, and compares both renderings of every stored object in both layouts.
 * Build files are skipped in that walk and compared through the store's buildPhaseFile pairs
 * instead. The second test fills a dictionary directly and expects a TesselWritingError of kind
 * duplicateKey that names the key and leaves the output empty.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "tests/Tessel/Objects/ObjectFixture.hpp"

namespace tessel {
namespace {

using testing_objects::Objects;

// One entry of every kind the library writes, with the optional keys set, texts that must be
// quoted, comments that hold "*/", and nested untyped values.
const char* const kEveryKind = R"pbx({
  A1 = {isa = PBXAggregateTarget; buildConfigurationList = C2; buildPhases = (P6, ); dependencies = (D1, ); name = "All */ targets"; productName = All; comments = "a comment"; };
  B1 = {isa = PBXBuildFile; fileRef = F1; settings = {ATTRIBUTES = (Weak, "Code Sign", ); COMPILER_FLAGS = "-w"; isa = first; }; platformFilter = ios; platformFilters = (ios, macos, ); };
  B2 = {isa = PBXBuildFile; productRef = S2; };
  B3 = {isa = PBXBuildFile; fileRef = V1; };
  R1 = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; filePatterns = "*.y"; fileType = pattern.proxy; inputFiles = ("$(INPUT_FILE_PATH)", ); isEditable = 1; name = "Rule \"one\""; outputFiles = ("$(DERIVED_FILE_DIR)/a.c", ); outputFilesCompilerFlags = ("-O0", ); runOncePerArchitecture = 0; script = "echo \"hi\"\n\tdone\n"; };
  X1 = {isa = PBXContainerItemProxy; containerPortal = F2; proxyType = 2; remoteGlobalIDString = 0123456789ABCDEF01234567; remoteInfo = Other; };
  X2 = {isa = PBXContainerItemProxy; containerPortal = PR1; proxyType = 1; remoteGlobalIDString = N1; remoteInfo = App; };
  P1 = {isa = PBXCopyFilesBuildPhase; buildActionMask = 2147483647; dstPath = ""; dstSubfolderSpec = 10; files = (B1, ); name = "Embed Frameworks"; runOnlyForDeploymentPostprocessing = 0; };
  F1 = {isa = PBXFileReference; explicitFileType = wrapper.framework; fileEncoding = 4; includeInIndex = 0; indentWidth = 2; lastKnownFileType = sourcecode.swift; lineEnding = 0; name = "My File.swift"; path = "Sources/My File.swift"; sourceTree = "<group>"; tabWidth = 4; usesTabs = 1; wrapsLines = 0; comments = "note */ here"; };
  F2 = {isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; path = Other.xcodeproj; sourceTree = SOURCE_ROOT; };
  F3 = {isa = PBXFileReference; path = "Config.xcconfig"; sourceTree = "<group>"; };
  F4 = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };
  P2 = {isa = PBXFrameworksBuildPhase; buildActionMask = 2147483647; files = (B2, ); runOnlyForDeploymentPostprocessing = 0; };
  G1 = {isa = PBXGroup; children = (F1, G2, V1, VG1, RP1, UNKNOWN, ); sourceTree = "<group>"; };
  G2 = {isa = PBXGroup; children = (F2, F3, F4, ); name = Products; path = "a//b"; sourceTree = "<group>"; };
  P3 = {isa = PBXHeadersBuildPhase; buildActionMask = 8; files = (); runOnlyForDeploymentPostprocessing = 1; };
  L1 = {isa = PBXLegacyTarget; buildArgumentsString = "$(ACTION)"; buildConfigurationList = C2; buildPhases = (); buildToolPath = /usr/bin/make; buildWorkingDirectory = "/tmp/a b"; dependencies = (); name = Legacy; passBuildSettingsInEnvironment = 1; productName = Legacy; };
  N1 = {isa = PBXNativeTarget; buildConfigurationList = C1; buildPhases = (P4, P5, P1, P2, P7, ); buildRules = (R1, ); dependencies = (D1, ); name = App; packageProductDependencies = (S2, ); productInstallPath = "$(HOME)/Applications"; productName = App; productReference = F4; productType = "com.apple.product-type.application"; };
  PR1 = {isa = PBXProject; attributes = {LastUpgradeCheck = 1500; TargetAttributes = {N1 = {CreatedOnToolsVersion = 15.0; }; }; }; buildConfigurationList = C1; compatibilityVersion = "Xcode 14.0"; developmentRegion = en; hasScannedForEncodings = 0; knownRegions = (en, Base, ); mainGroup = G1; packageReferences = (S1, ); productRefGroup = G2; projectDirPath = ""; projectReferences = ({ProductGroup = G2; ProjectRef = F2; }, ); projectRoot = ""; targets = (N1, A1, L1, ); };
  RP1 = {isa = PBXReferenceProxy; fileType = wrapper.application; path = Other.app; remoteRef = X1; sourceTree = BUILT_PRODUCTS_DIR; };
  P4 = {isa = PBXResourcesBuildPhase; buildActionMask = 2147483647; files = (B3, ); runOnlyForDeploymentPostprocessing = 0; };
  P5 = {isa = PBXRezBuildPhase; buildActionMask = 2147483647; files = (); runOnlyForDeploymentPostprocessing = 0; };
  P6 = {isa = PBXShellScriptBuildPhase; alwaysOutOfDate = 1; buildActionMask = 2147483647; dependencyFile = "$(DERIVED_FILE_DIR)/d"; files = (); inputFileListPaths = (); inputPaths = ("$(SRCROOT)/in", ); name = "Run */ Script"; outputFileListPaths = (a.xcfilelist, ); outputPaths = (); runOnlyForDeploymentPostprocessing = 0; shellPath = /bin/sh; shellScript = "echo \"$PATH\"\n"; showEnvVarsInLog = 0; };
  P7 = {isa = PBXSourcesBuildPhase; buildActionMask = 2147483647; files = (B1, B3, MISSING, ); runOnlyForDeploymentPostprocessing = 0; };
  D1 = {isa = PBXTargetDependency; name = Dep; platformFilter = ios; platformFilters = (ios, ); productRef = S2; target = N1; targetProxy = X2; };
  V1 = {isa = PBXVariantGroup; children = (F1, ); name = Main.storyboard; sourceTree = "<group>"; };
  K1 = {isa = XCBuildConfiguration; baseConfigurationReference = F3; buildSettings = {ALWAYS = YES; EMPTY = ""; LIST = ("$(inherited)", "a b", ); NESTED = {isa = x; Zeta = 1; alpha = 2; }; "WITH SPACE" = true; }; name = Debug; };
  K2 = {isa = XCBuildConfiguration; buildSettings = {}; name = "Release \"fast\""; };
  C1 = {isa = XCConfigurationList; buildConfigurations = (K1, K2, ); defaultConfigurationIsVisible = 0; defaultConfigurationName = Release; };
  C2 = {isa = XCConfigurationList; buildConfigurations = (); defaultConfigurationIsVisible = 1; };
  S1 = {isa = XCRemoteSwiftPackageReference; repositoryURL = "https://example.com/pkg.git"; requirement = {kind = upToNextMajorVersion; minimumVersion = 1.0.0; }; };
  S2 = {isa = XCSwiftPackageProductDependency; package = S1; productName = Pkg; };
  VG1 = {isa = XCVersionGroup; children = (F1, ); currentVersion = F1; path = Model.xcdatamodeld; sourceTree = "<group>"; versionGroupType = wrapper.xcdatamodel; };
})pbx";

// The entry rendered straight from the object, and rendered from its plistKeyAndValue tree.
std::pair<std::string, std::string> bothWays(const PlistSerializable& object, const PBXProj& proj,
                                             const std::string& identifier, bool multiline) {
  // Both renderings start from empty strings, so any difference, down to whitespace or a comment,
  // makes the test's equality check fail.
  std::string direct;
  renderEntry(direct, object, proj, identifier, multiline);
  // The tree is built from the same proj and identifier as the direct rendering, so comments
  // looked up through other objects come out the same on both sides.
  auto [key, value] = object.plistKeyAndValue(proj, identifier);
  std::string fromTree;
  renderEntry(fromTree, key, value, multiline, 2);
  return {direct, fromTree};
}

// G1 lists UNKNOWN and P7 lists MISSING, identifiers with no entry, so the comparison also covers
// references that resolve to no object.
TEST(EntryRenderingTest, EveryKindRendersTheSameStraightFromTheObjectAsFromItsTree) {
  Objects objects(kEveryKind);
  // A configuration made in code holds untyped values the text form cannot: numbers, Booleans,
  // and a date, which no entry writes.
  platform::PlistDictionary settings = {{"INTEGER", std::int64_t{-3}}, {"REAL", 2.5}, {"WHOLE", 4.0},
                                        {"FLAG", true}, {"OFF", false}, {"DATE", platform::PlistDate{1}},
                                        {"LIST", platform::PlistArray{std::int64_t{1}, platform::PlistDate{2}, "x y"}}};
  // The configuration is added to the store so that the forEach walk below renders it next to the
  // parsed objects, bringing integers, reals, Booleans and dates into the comparison.
  auto made = PBXObject::create<XCBuildConfiguration>("Made", nullptr, settings);
  objects.store->add(made);

  // A set of isa texts, so each kind counts once however many objects share it.
  std::set<std::string> kinds;
  objects.store->forEach([&](PBXObject& object) {
    // The isa is recorded before the build-file return below, so PBXBuildFile still counts toward
    // the kind total.
    kinds.insert(std::string(object.isa()));
    // A build file is written through its pair with a phase, below.
    if (object.kind() == ObjectKind::PBXBuildFile) return;
    // Each object is compared in both layouts, since the one-line and multi-line writers take
    // different paths.
    for (bool multiline : {true, false}) {
      SCOPED_TRACE(std::string(object.uuid()) + (multiline ? " over lines" : " on one line"));
      auto [direct, fromTree] =
          bothWays(dynamic_cast<const PlistSerializable&>(object), objects.proj, std::string(object.uuid()), multiline);
      EXPECT_EQ(direct, fromTree);
    }
  });
  // Comparing against kStoreTableCount fails if the fixture lacks any kind, or if a kind's isa
  // text differs from what the count expects.
  EXPECT_EQ(kinds.size(), kStoreTableCount);  // every kind
  // Each pair is rendered under its build file's identifier, as the encoder writes it, rather than
  // through the build file alone.
  for (const auto& [identifier, pair] : objects.store->buildPhaseFile()) {
    SCOPED_TRACE(identifier);
    auto [direct, fromTree] = bothWays(pair, objects.proj, identifier, false);
    EXPECT_EQ(direct, fromTree);
  }
  // Three entries, matching the three build files B1, B2 and B3, although B1 and B3 are each
  // listed by two phases.
  EXPECT_EQ(objects.store->buildPhaseFile().size(), 3u);
}

// A value tree whose dictionary holds one key text twice (also with different comments, and "isa",
// which goes first wherever its twin sorts) is refused, naming the key.
TEST(EntryRenderingTest, AKeyTextTwiceInADictionaryIsRefused) {
  // One input dictionary and the key the refusal must name.
  struct Case {
    const char* name;
    PlistValue::Dictionary entries;
    const char* key;  // none when it renders
  };
  // In the last case "B", "b" and "bb" differ by case or length, so every key text is distinct and
  // the dictionary renders; the third case places the plain "isa" after other keys to check that
  // it is still caught against the commented "isa" at the front.
  const Case cases[] = {
      {"side by side", {{"b", "1"}, {"a", "2"}, {"b", "3"}}, "b"},
      {"with different comments", {{CommentedString("b", "one"), "1"}, {CommentedString("b", "two"), "2"}}, "b"},
      {"isa with and without comment",
       {{CommentedString("isa", "kind"), "1"}, {"a", "2"}, {"isa", "3"}, {"z", "4"}}, "isa"},
      {"distinct keys", {{"isa", "1"}, {"B", "2"}, {"b", "3"}, {"bb", "4"}}, nullptr},
  };
  // A failed ASSERT_NE below returns from the whole test, so later cases then go unchecked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Appended as a caller can: the constructors keep one value per key.
    PlistValue value = PlistValue::makeDictionary({});
    *value.dictionary() = c.entries;
    std::string out;
    try {
      // The key "settings" and the depth of 2 are the same for every case, so only the
      // dictionary's entries decide whether rendering succeeds.
      renderEntry(out, "settings", value, true, 2);
      // Reaching this line means no error was thrown; a case expecting a key fails here and prints
      // the text that was rendered.
      EXPECT_EQ(c.key, nullptr) << out;
    } catch (const TesselWritingError& error) {
      ASSERT_NE(c.key, nullptr) << error.description();
      // Both the error kind and the named key are checked, so an error thrown for another reason
      // does not pass.
      EXPECT_EQ(error.kind(), TesselWritingError::Case::duplicateKey);
      EXPECT_EQ(error.key(), c.key);
      // The refusal must come before anything is appended, so a caller never holds half an entry.
      EXPECT_EQ(out, "");
    }
  }
}

}  // namespace
}  // namespace tessel
