/*
 * Tests the three target kinds of a project document (native, aggregate and legacy) through
 * KindFixture, which reads a textual list of objects into a store and can look entries up by
 * identifier and encode them again. The tests cover round trips of each kind, which keys may be
 * left out and which values fail to decode, product types and the extensions they give a product
 * name, and the finders and filters over build phases. They also cover adding a dependency, which
 * creates a container item proxy and a target dependency in the argument's store. Several entries
 * list GONE, an identifier no entry defines, to show how a dangling reference is skipped, kept or
 * reported.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"
#include "Tessel/Objects/Targets/PBXLegacyTarget.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"
#include "tests/Tessel/Objects/ProjectObject/KindFixture.hpp"

namespace tessel {
namespace {

using testing::KindFixture;

// Runs the call and returns the PBXObjectError it throws, so a test can check its kind, type and
// reference; any other exception passes through. If nothing is thrown, it records a non-fatal
// failure and returns a missingIsa error. No caller expects that kind, so the caller's own kind
// check fails as well.
template <class Call>
PBXObjectError objectErrorOf(Call&& call) {
  try {
    call();
  } catch (const PBXObjectError& error) {
    return error;
  }
  ADD_FAILURE() << "no PBXObjectError thrown";
  return PBXObjectError::missingIsa();
}

// The objects the targets below link to.
constexpr const char* kLinked = R"(
S1 = { isa = PBXSourcesBuildPhase; buildActionMask = 2147483647; files = (BF1, BF2); runOnlyForDeploymentPostprocessing = 0; };
F1 = { isa = PBXFrameworksBuildPhase; buildActionMask = 2147483647; files = (); runOnlyForDeploymentPostprocessing = 0; };
R1 = { isa = PBXResourcesBuildPhase; buildActionMask = 2147483647; files = (); runOnlyForDeploymentPostprocessing = 0; };
E1 = { isa = PBXCopyFilesBuildPhase; buildActionMask = 2147483647; dstPath = ""; dstSubfolderSpec = 10; files = (); name = "Embed Frameworks"; runOnlyForDeploymentPostprocessing = 0; };
E2 = { isa = PBXCopyFilesBuildPhase; buildActionMask = 2147483647; dstPath = ""; dstSubfolderSpec = 13; files = (); runOnlyForDeploymentPostprocessing = 0; };
E3 = { isa = PBXCopyFilesBuildPhase; buildActionMask = 2147483647; dstPath = ""; files = (); runOnlyForDeploymentPostprocessing = 0; };
SH1 = { isa = PBXShellScriptBuildPhase; buildActionMask = 2147483647; files = (); name = "Run Script"; runOnlyForDeploymentPostprocessing = 0; shellPath = /bin/sh; shellScript = "exit 0"; };
SH2 = { isa = PBXShellScriptBuildPhase; buildActionMask = 2147483647; files = (); runOnlyForDeploymentPostprocessing = 0; shellPath = /bin/sh; shellScript = ""; };
BF1 = { isa = PBXBuildFile; fileRef = FR1; };
BF2 = { isa = PBXBuildFile; productRef = PD1; };
FR1 = { isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = App.swift; sourceTree = "<group>"; };
FR2 = { isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };
PD1 = { isa = XCSwiftPackageProductDependency; productName = KitCore; };
PD2 = { isa = XCSwiftPackageProductDependency; productName = KitUI; };
RL1 = { isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; inputFiles = (); isEditable = 1; outputFiles = (); script = ""; };
)";

// Each string is one target exactly as the encoder writes it, with kLinked passed as the
// surrounding objects. Together they cover a native target with every list filled, a native target
// with empty lists and a comments key, an aggregate target, and legacy targets with and without
// build rules. Tabs, comment texts and key order must therefore match the encoder byte for byte.
TEST(TargetTest, EachKindRoundTrips) {
  testing::expectRoundTrip(
      {
          R"(T1 /* App */ = {
	isa = PBXNativeTarget;
	buildConfigurationList = L1 /* Build configuration list for PBXNativeTarget "App" */;
	buildPhases = (
		S1 /* Sources */,
		F1 /* Frameworks */,
		R1 /* Resources */,
		E1 /* Embed Frameworks */,
		SH2 /* ShellScript */,
	);
	buildRules = (
		RL1 /* PBXBuildRule */,
	);
	dependencies = (
		D1 /* PBXTargetDependency */,
	);
	name = App;
	packageProductDependencies = (
		PD1 /* KitCore */,
		PD2 /* KitUI */,
	);
	productInstallPath = "$(HOME)/Applications";
	productName = App;
	productReference = FR2 /* App.app */;
	productType = "com.apple.product-type.application";
};
)",
          // No rules: a native target still writes the empty list.
          R"(T2 /* Tool Kit */ = {
	isa = PBXNativeTarget;
	buildPhases = (
	);
	buildRules = (
	);
	comments = "built by hand";
	dependencies = (
	);
	name = "Tool Kit";
	productType = "com.apple.product-type.tool";
};
)",
          // An aggregate target never writes its rules.
          R"(T3 /* SDWebImage XCFramework */ = {
	isa = PBXAggregateTarget;
	buildConfigurationList = L3 /* Build configuration list for PBXAggregateTarget "SDWebImage XCFramework" */;
	buildPhases = (
		SH1 /* Run Script */,
	);
	dependencies = (
	);
	name = "SDWebImage XCFramework";
	productName = "SDWebImage XCFramework";
};
)",
          R"(T4 /* Distribution */ = {
	isa = PBXLegacyTarget;
	buildArgumentsString = "$(PROJECT_DIR)/make-release.sh $(ACTION) all";
	buildConfigurationList = L4 /* Build configuration list for PBXLegacyTarget "Distribution" */;
	buildPhases = (
	);
	buildToolPath = bash;
	buildWorkingDirectory = "";
	dependencies = (
		D1 /* PBXTargetDependency */,
		D2 /* PBXTargetDependency */,
	);
	name = Distribution;
	passBuildSettingsInEnvironment = 1;
	productName = Distribution;
};
)",
          // A legacy target writes its rules only when it has some.
          R"(T5 /* Make */ = {
	isa = PBXLegacyTarget;
	buildPhases = (
	);
	buildRules = (
		RL1 /* PBXBuildRule */,
	);
	dependencies = (
	);
	name = Make;
	passBuildSettingsInEnvironment = 0;
};
)",
      },
      kLinked);
}

// Each target carries only isa and name. Decoding must still succeed, with optional references
// null, lists empty, optional values unset and the legacy flag false.
TEST(TargetTest, OmittedKeysReadAsEmptyOrAbsent) {
  KindFixture fixture(R"(
T1 = { isa = PBXNativeTarget; name = App; };
T2 = { isa = PBXAggregateTarget; name = All; buildRules = (RL1); };
T3 = { isa = PBXLegacyTarget; name = Make; };
)");
  auto native = fixture.get<PBXNativeTarget>("T1");
  EXPECT_EQ(native->buildConfigurationListReference, nullptr);
  EXPECT_TRUE(native->buildPhaseReferences.empty());
  EXPECT_TRUE(native->packageProductDependencyReferences.empty());
  EXPECT_FALSE(native->productName);
  EXPECT_FALSE(native->productType);
  EXPECT_FALSE(native->productInstallPath);
  EXPECT_EQ(native->productReference, nullptr);
  // An absent passBuildSettingsInEnvironment reads as false, and the encoding below writes it back
  // as 0.
  EXPECT_FALSE(fixture.get<PBXLegacyTarget>("T3")->passBuildSettingsInEnvironment);

  // T2 was read with buildRules = (RL1), yet its encoding has no buildRules key. buildPhases and
  // dependencies, by contrast, appear as empty lists even though neither was in the input.
  EXPECT_EQ(fixture.encode("T2"), R"(T2 /* All */ = {
	isa = PBXAggregateTarget;
	buildPhases = (
	);
	dependencies = (
	);
	name = All;
};
)");
  EXPECT_EQ(fixture.encode("T3"), R"(T3 /* Make */ = {
	isa = PBXLegacyTarget;
	buildPhases = (
	);
	dependencies = (
	);
	name = Make;
	passBuildSettingsInEnvironment = 0;
};
)");
}

TEST(TargetTest, DecodingFailures) {
  // One entry that must fail to decode, paired with the key the DecodingError has to name.
  struct Case {
    const char* entry;
    const char* key;
  };
  // The failures are a missing name, a name given as a list, buildPhases given as a single
  // identifier, productType and productInstallPath given as lists, and a flag set to 2, which is
  // neither 0 nor 1.
  const Case cases[] = {
      {"T = { isa = PBXNativeTarget; productName = App; };", "name"},
      {"T = { isa = PBXAggregateTarget; name = (App); };", "name"},
      {"T = { isa = PBXNativeTarget; name = App; buildPhases = S1; };", "buildPhases"},
      {"T = { isa = PBXNativeTarget; name = App; productType = (a); };", "productType"},
      {"T = { isa = PBXNativeTarget; name = App; productInstallPath = (a); };", "productInstallPath"},
      {"T = { isa = PBXLegacyTarget; name = App; passBuildSettingsInEnvironment = 2; };",
       "passBuildSettingsInEnvironment"},
  };
  for (const auto& [entry, key] : cases) {
    SCOPED_TRACE(entry);
    try {
      // Building the fixture decodes the entry, so reaching the next line means the entry was
      // accepted.
      KindFixture{entry};
      ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.key(), key);
    }
  }
  // A second out-of-range flag value (7) checks the wording of the error detail rather than its
  // key.
  try {
    KindFixture("T = { isa = PBXLegacyTarget; name = App; passBuildSettingsInEnvironment = 7; };");
    FAIL();
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.detail(), "Expected to decode Bool but found a number that is not 0 or 1");
  }
}

// Product types are kept rather than refused. An empty identifier reads as none, and identifiers
// missing from the known table read as other. These include a longer identifier and one that
// differs from a known identifier only in letter case.
TEST(TargetTest, ProductTypesOutsideTheTableAreKept) {
  KindFixture fixture(R"(
T1 = { isa = PBXNativeTarget; name = A; productType = ""; };
T2 = { isa = PBXNativeTarget; name = B; productType = "com.apple.product-type.application.future"; };
T3 = { isa = PBXNativeTarget; name = C; productType = "com.apple.product-type.Application"; };
)");
  auto none = fixture.get<PBXTarget>("T1")->productType;
  ASSERT_TRUE(none);
  EXPECT_EQ(none->kind(), PBXProductType::Case::none);
  EXPECT_EQ(fixture.get<PBXTarget>("T2")->productType->kind(), PBXProductType::Case::other);
  EXPECT_EQ(fixture.get<PBXTarget>("T3")->productType->kind(), PBXProductType::Case::other);
  // Each pair holds a target identifier and the quoted text its productType line must contain
  // after encoding.
  for (auto [identifier, written] : {std::pair{"T1", "\"\""}, std::pair{"T2", "\"com.apple.product-type.application.future\""},
                                     std::pair{"T3", "\"com.apple.product-type.Application\""}}) {
    SCOPED_TRACE(identifier);
    // The encoded line must carry the identifier exactly as read, quoted even when it is empty.
    EXPECT_NE(fixture.encode(identifier).find(std::string("\tproductType = ") + written + ";\n"), std::string::npos);
  }
}

// The loop walks the enum's integer values from 0 up to, but not including, other. It therefore
// relies on every case before other being numbered without gaps.
TEST(ProductTypeTest, IdentifiersAndExtensions) {
  // Every case reads back from its identifier.
  for (int c = 0; c < static_cast<int>(PBXProductType::Case::other); ++c) {
    PBXProductType type(static_cast<PBXProductType::Case>(c));
    SCOPED_TRACE(std::string(type.rawValue()));
    // fromRawValue must map every identifier produced by rawValue back to the same case.
    auto read = PBXProductType::fromRawValue(type.rawValue());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind(), type.kind());
  }
  using C = PBXProductType::Case;
  struct Case {
    C kind;
    const char* identifier;
    std::optional<std::string_view> extension;
  };
  // A sample of cases with their identifiers and extensions. The extension is absent for none
  // (whose identifier is empty) and for the command-line tool. Several kinds share an extension,
  // for example both test bundles give xctest.
  const Case cases[] = {
      {C::none, "", std::nullopt},
      {C::application, "com.apple.product-type.application", "app"},
      {C::framework, "com.apple.product-type.framework", "framework"},
      {C::staticFramework, "com.apple.product-type.framework.static", "framework"},
      {C::staticLibrary, "com.apple.product-type.library.static", "a"},
      {C::unitTestBundle, "com.apple.product-type.bundle.unit-test", "xctest"},
      {C::uiTestBundle, "com.apple.product-type.bundle.ui-testing", "xctest"},
      {C::commandLineTool, "com.apple.product-type.tool", std::nullopt},
      {C::stickerPack, "com.apple.product-type.app-extension.messages-sticker-pack", "appex"},
      {C::systemExtension, "com.apple.product-type.system-extension", "systemextension"},
  };
  for (const auto& [kind, identifier, extension] : cases) {
    SCOPED_TRACE(identifier);
    PBXProductType type(kind);
    EXPECT_EQ(type.rawValue(), identifier);
    EXPECT_EQ(type.fileExtension(), extension);
    // The string constructor must reach the same case as the enum constructor.
    EXPECT_EQ(PBXProductType(std::string(identifier)).kind(), kind);
  }
  // Inputs that must not match a known identifier: a letter-case variant, one with a trailing
  // space, a lone space, and a bare prefix.
  for (const char* unknown : {"com.apple.product-type.Application", "com.apple.product-type.application ", " ",
                              "com.apple.product-type"}) {
    SCOPED_TRACE(unknown);
    EXPECT_FALSE(PBXProductType::fromRawValue(unknown));
    // Unlike fromRawValue, the string constructor never refuses. It keeps the text as other, with
    // no file extension.
    PBXProductType kept{std::string(unknown)};
    EXPECT_EQ(kept.kind(), C::other);
    EXPECT_EQ(kept.rawValue(), unknown);
    EXPECT_FALSE(kept.fileExtension());
  }
  // Equality compares the kind, so a value built from the case equals one built from its
  // identifier.
  EXPECT_EQ(PBXProductType(C::application), PBXProductType(std::string("com.apple.product-type.application")));
  EXPECT_NE(PBXProductType(C::application), PBXProductType(C::watchApp));
}

// productNameWithExtension joins the name and the type's extension with a dot; for example, App
// with application gives App.app. It is absent when either field is unset or the type has no
// extension, as for tool, none, or an unknown identifier.
TEST(TargetTest, ProductNameWithExtension) {
  struct Case {
    std::optional<std::string> productName;
    std::optional<PBXProductType> productType;
    std::optional<std::string> expected;
  };
  using C = PBXProductType::Case;
  const Case cases[] = {
      {"App", C::application, "App.app"},
      {"Kit", C::staticLibrary, "Kit.a"},
      {"Tests", C::uiTestBundle, "Tests.xctest"},
      {"tool", C::commandLineTool, std::nullopt},
      {"Nothing", C::none, std::nullopt},
      {"Future", PBXProductType(std::string("com.example.future")), std::nullopt},
      {std::nullopt, C::application, std::nullopt},
      {"App", std::nullopt, std::nullopt},
  };
  for (const auto& [productName, productType, expected] : cases) {
    SCOPED_TRACE(productName.value_or("<none>"));
    // The target is created outside any store, since this method reads only the two fields set
    // below.
    auto target = PBXObject::create<PBXNativeTarget>("T");
    target->productName = productName;
    target->productType = productType;
    EXPECT_EQ(target->productNameWithExtension(), expected);
  }
}

// T1 lists GONE among its nine phase identifiers, and T2 lists GONE and PD1, which is a package
// product rather than a phase. The phase view keeps only identifiers that resolve to build phases,
// so T1 shows 8 phases and T2 none.
TEST(TargetTest, FindersSkipDanglingPhasesAndViewsLeaveThemOut) {
  KindFixture fixture(std::string(kLinked) + R"(
T1 = { isa = PBXNativeTarget; name = App; buildPhases = (S1, GONE, F1, R1, E1, E2, E3, SH1, SH2); };
T2 = { isa = PBXNativeTarget; name = Bare; buildPhases = (GONE, PD1); };
)");
  auto target = fixture.get<PBXNativeTarget>("T1");
  EXPECT_EQ(target->buildPhases().size(), 8u);
  // Each finder returns the first phase of its kind in list order and steps over GONE.
  EXPECT_EQ(target->sourcesBuildPhase(), fixture.get("S1"));
  EXPECT_EQ(target->frameworksBuildPhase(), fixture.get("F1"));
  EXPECT_EQ(target->resourcesBuildPhase(), fixture.get("R1"));
  // The dangling identifier is still written, without comment.
  EXPECT_NE(fixture.encode("T1").find("\t\tS1 /* Sources */,\n\t\tGONE,\n\t\tF1 /* Frameworks */,\n"), std::string::npos);

  // Neither of T2's identifiers is a phase, so every finder answers null instead of throwing.
  auto bare = fixture.get<PBXNativeTarget>("T2");
  EXPECT_EQ(bare->frameworksBuildPhase(), nullptr);
  EXPECT_EQ(bare->sourcesBuildPhase(), nullptr);
  EXPECT_EQ(bare->resourcesBuildPhase(), nullptr);
  EXPECT_TRUE(bare->buildPhases().empty());

  // Changing the list through its view drops what does not resolve.
  auto phases = target->buildPhases();
  phases.push_back(fixture.get<PBXBuildPhase>("S1"));
  // Writing the view back stores only what it held. GONE therefore disappears, F1 moves from index
  // 2 to index 1, and the appended S1 becomes the ninth entry beside the first. The duplicate is
  // accepted.
  target->setBuildPhases(phases);
  ASSERT_EQ(target->buildPhaseReferences.size(), 9u);
  EXPECT_EQ(target->buildPhaseReferences[1]->value(), "F1");
  EXPECT_EQ(target->buildPhaseReferences[8]->value(), "S1");
}

// The store belongs to the fixture. Once the fixture leaves scope, any phase not yet resolved can
// no longer be looked up.
TEST(TargetTest, FindersFailOnceTheStoreIsGone) {
  std::shared_ptr<PBXNativeTarget> target;
  {
    KindFixture fixture(std::string(kLinked) + "T1 = { isa = PBXNativeTarget; name = App; buildPhases = (S1, F1); };");
    target = fixture.get<PBXNativeTarget>("T1");
    EXPECT_TRUE(target->sourcesBuildPhase());  // S1 is now cached in its reference
  }
  // F1 was never resolved while the store lived, so this lookup needs the store and throws
  // objectsReleased.
  EXPECT_EQ(objectErrorOf([&] { target->frameworksBuildPhase(); }).kind(), PBXObjectError::Case::objectsReleased);
  // The phase view does not throw here; it comes back empty instead.
  EXPECT_TRUE(target->buildPhases().empty());
}

// The filters keep list order and skip GONE. Among the three copy-files phases, only E1 counts as
// embedding frameworks; E2 has a different dstSubfolderSpec and E3 has none. Both shell-script
// phases are returned, SH1 before SH2.
TEST(TargetTest, PhaseFilters) {
  KindFixture fixture(std::string(kLinked) + R"(
T1 = { isa = PBXNativeTarget; name = App; buildPhases = (SH1, E1, GONE, E2, E3, S1, SH2); };
)");
  auto target = fixture.get<PBXNativeTarget>("T1");
  auto embed = target->embedFrameworksBuildPhases();
  ASSERT_EQ(embed.size(), 1u);
  EXPECT_EQ(embed[0], fixture.get("E1"));
  auto scripts = target->runScriptBuildPhases();
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], fixture.get("SH1"));
  EXPECT_EQ(scripts[1], fixture.get("SH2"));
}

// sourceFiles follows the sources phase's build files to their file references. BF2 points at a
// package product, so only FR1 is returned.
TEST(TargetTest, SourceFilesAreTheCompiledFileElements) {
  KindFixture fixture(std::string(kLinked) + R"(
T1 = { isa = PBXNativeTarget; name = App; buildPhases = (F1, S1); };
T2 = { isa = PBXNativeTarget; name = NoSources; buildPhases = (F1); };
S2 = { isa = PBXSourcesBuildPhase; buildActionMask = 2147483647; files = (BF1, BF9); runOnlyForDeploymentPostprocessing = 0; };
T3 = { isa = PBXNativeTarget; name = Dangling; buildPhases = (S2); };
)");
  auto files = fixture.get<PBXNativeTarget>("T1")->sourceFiles();
  ASSERT_EQ(files.size(), 1u);  // the package product's build file is left out
  EXPECT_EQ(files[0], fixture.get("FR1"));
  // With no sources phase the result is empty, not an error.
  EXPECT_TRUE(fixture.get<PBXNativeTarget>("T2")->sourceFiles().empty());
  // Unlike the phase views, sourceFiles does not skip a build file that fails to resolve. BF9 is
  // defined nowhere, so the call throws objectNotFound naming BF9.
  auto error = objectErrorOf([&] { fixture.get<PBXNativeTarget>("T3")->sourceFiles(); });
  EXPECT_EQ(error.kind(), PBXObjectError::Case::objectNotFound);
  EXPECT_EQ(error.reference(), "BF9");
}

// Package product references are written only when they resolve to package products. In T1, GONE
// is undefined and FR1 is a file reference, so the whole key is left out; in T2, only PD2
// survives.
TEST(TargetTest, PackageProductsThatDoNotResolveAreNotWritten) {
  KindFixture fixture(std::string(kLinked) + R"(
T1 = { isa = PBXNativeTarget; name = App; packageProductDependencies = (GONE, FR1); };
T2 = { isa = PBXNativeTarget; name = App; packageProductDependencies = (GONE, PD2); };
)");
  EXPECT_EQ(fixture.encode("T1").find("packageProductDependencies"), std::string::npos);
  EXPECT_NE(fixture.encode("T2").find("\tpackageProductDependencies = (\n\t\tPD2 /* KitUI */,\n\t);\n"),
            std::string::npos);
}

// A and B are read from identical text. Each of C to H differs from A in one respect: C in its
// kind, D to G in one added field each, and H in the identifier of its phase. S1, S2, D1 and RL1
// are defined nowhere here, so H shows that references are compared by identifier.
TEST(TargetTest, EqualityComparesEveryStoredFieldAndTheKind) {
  const std::string base = "isa = PBXNativeTarget; name = App; buildPhases = (S1); dependencies = (D1); ";
  KindFixture fixture("A = {" + base + "}; B = {" + base + "}; " +
                      "C = { isa = PBXAggregateTarget; name = App; buildPhases = (S1); dependencies = (D1); };" +
                      "D = {" + base + "productInstallPath = /Applications; };" +
                      "E = {" + base + "productType = \"com.apple.product-type.tool\"; };" +
                      "F = {" + base + "buildRules = (RL1); };" + "G = {" + base + "comments = x; };" +
                      "H = { isa = PBXNativeTarget; name = App; buildPhases = (S2); dependencies = (D1); };" +
                      "L1 = { isa = PBXLegacyTarget; name = App; buildToolPath = make; };" +
                      "L2 = { isa = PBXLegacyTarget; name = App; buildToolPath = make; };" +
                      "L3 = { isa = PBXLegacyTarget; name = App; buildToolPath = make; passBuildSettingsInEnvironment = 1; };");
  EXPECT_TRUE(fixture.get("A")->isEqual(*fixture.get("B")));
  // Both directions are checked, so the comparison must be symmetric even between different kinds.
  for (const char* other : {"C", "D", "E", "F", "G", "H"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(fixture.get("A")->isEqual(*fixture.get(other)));
    EXPECT_FALSE(fixture.get(other)->isEqual(*fixture.get("A")));
  }
  // For legacy targets, the flag alone decides: L3 differs from L1 only in
  // passBuildSettingsInEnvironment.
  EXPECT_TRUE(fixture.get("L1")->isEqual(*fixture.get("L2")));
  EXPECT_FALSE(fixture.get("L1")->isEqual(*fixture.get("L3")));
}

// A store with a project and three targets, for adding dependencies.
constexpr const char* kProject = R"(
PRJ = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = "Xcode 14.0"; mainGroup = G0; targets = (APP, KIT, ALL, MAKE); };
APP = { isa = PBXNativeTarget; name = App; dependencies = (GONE); };
KIT = { isa = PBXNativeTarget; name = Kit; };
ALL = { isa = PBXAggregateTarget; name = All; };
MAKE = { isa = PBXLegacyTarget; name = Make; };
)";

// The same receiver gains a dependency on a native, an aggregate and a legacy target in turn. Each
// call must register a PBXTargetDependency and its proxy in the project's store. The proxy uses
// the nativeTarget type whatever the target's kind, and points at the project PRJ through its
// container portal.
TEST(AddDependencyTest, MakesAProxyAndADependency) {
  KindFixture fixture(kProject);
  auto store = fixture.proj.objects();
  auto app = fixture.get<PBXNativeTarget>("APP");
  for (const char* identifier : {"KIT", "ALL", "MAKE"}) {
    SCOPED_TRACE(identifier);
    auto target = fixture.get<PBXTarget>(identifier);
    // A null result here means the fixture's store has no project to serve as the proxy's
    // container.
    auto dependency = app->addDependency(target);
    ASSERT_TRUE(dependency);
    EXPECT_EQ(store->get(dependency->uuid()), dependency);
    EXPECT_EQ(dependency->name, target->name);
    EXPECT_EQ(dependency->target(), target);
    EXPECT_FALSE(dependency->platformFilter);
    EXPECT_FALSE(dependency->platformFilters);
    EXPECT_EQ(dependency->productReference, nullptr);
    auto proxy = dependency->targetProxy();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(store->get(proxy->uuid()), proxy);
    EXPECT_EQ(proxy->proxyType, PBXContainerItemProxy::ProxyType::nativeTarget);
    EXPECT_EQ(proxy->remoteInfo, target->name);
    EXPECT_EQ(proxy->containerPortalReference->value(), "PRJ");
    // The new dependency is appended to the end of the receiver's reference list.
    EXPECT_EQ(app->dependencyReferences.back(), dependency->reference());
  }
  // The dangling dependency was dropped when the list was written back through its view.
  EXPECT_EQ(app->dependencyReferences.size(), 3u);
  // Each dependency brings exactly one proxy: three dependencies give three proxies.
  EXPECT_EQ(store->containerItemProxies().size(), 3u);

  // Nothing prevents a second dependency on the same target.
  auto aggregate = fixture.get<PBXAggregateTarget>("ALL");
  // Adding the same target twice creates two separate dependency and proxy pairs. This takes the
  // store from 3 to 5 proxies.
  auto first = aggregate->addDependency(app);
  auto second = aggregate->addDependency(app);
  EXPECT_NE(first, second);
  EXPECT_NE(first->targetProxy(), second->targetProxy());
  EXPECT_EQ(aggregate->dependencies().size(), 2u);
  EXPECT_EQ(store->containerItemProxies().size(), 5u);
}

// The argument has to be in a store that holds a project. The receiver need not be in any store.
TEST(AddDependencyTest, TheArgumentMustBeInAStoreThatHasAProject) {
  KindFixture fixture(kProject);
  auto app = fixture.get<PBXNativeTarget>("APP");
  auto loose = PBXObject::create<PBXNativeTarget>("Loose");
  // A target created with no store is refused as orphaned, and the error carries its type name and
  // uuid.
  auto error = objectErrorOf([&] { app->addDependency(loose); });
  EXPECT_EQ(error.kind(), PBXObjectError::Case::orphaned);
  EXPECT_EQ(error.type(), "PBXNativeTarget");
  EXPECT_EQ(error.reference(), loose->uuid());
  // After the refusal the receiver still holds only its original GONE reference, so a failed
  // addition leaves its list untouched.
  EXPECT_EQ(app->dependencyReferences.size(), 1u);

  // The receiver may be in no store: the new objects go into the argument's store.
  auto dependency = loose->addDependency(fixture.get<PBXTarget>("KIT"));
  ASSERT_TRUE(dependency);
  EXPECT_EQ(fixture.proj.objects()->get(dependency->uuid()), dependency);
  EXPECT_EQ(loose->dependencies(), std::vector{dependency});

  // A store that has targets but no project.
  KindFixture noProject("KIT = { isa = PBXNativeTarget; name = Kit; }; APP = { isa = PBXNativeTarget; name = App; };");
  // Without a project, addDependency returns null instead of throwing. It also creates no
  // dependency or proxy and leaves the receiver's list unchanged.
  EXPECT_EQ(noProject.get<PBXNativeTarget>("APP")->addDependency(noProject.get<PBXTarget>("KIT")), nullptr);
  EXPECT_TRUE(noProject.proj.objects()->targetDependencies().empty());
  EXPECT_TRUE(noProject.proj.objects()->containerItemProxies().empty());
  EXPECT_TRUE(noProject.get<PBXNativeTarget>("APP")->dependencyReferences.empty());
}

}  // namespace
}  // namespace tessel
