/*
 * Tests PBXProject::addSwiftPackage and addLocalSwiftPackage on a fixture project that is read
 * from disk and extended by text edits. Project writes that text into a temporary folder, loads it
 * as a PBXProj and encodes it back; encoding replaces temporary identifiers with generated ones.
 * identifier predicts those from a type, a path and a counter, and the tests compare objects,
 * identifiers and encoded lines against those predictions. errorOf turns a platform::Error into
 * its message, so failures are matched by their exact text, and a failing call must leave the
 * encoded project unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Utils/ReferenceGenerator.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace tessel {
namespace {

using Requirement = XCRemoteSwiftPackageReference::VersionRequirement;

// Two remote URLs for the tests; the fixture's own package uses a third one, ending in
// "Loose.git".
const std::string kKit = "https://example.com/tools/Kit.git";
const std::string kOther = "https://example.com/tools/Other.git";

// Replaces only the first occurrence. If the text is absent it records a failure and returns the
// input unchanged, so a fixture that no longer matches is reported rather than silently left
// unedited.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The small fixture project with three targets: Lanternfish has a frameworks phase with an empty
// file list, Helper has no frameworks phase, and Widget has one without a file list. The project
// already uses a package without requirement.
std::string projectText() {
  std::string text =
      platform::FilePath(TESSEL_SOURCE_DIR "/tests/fixtures/Lanternfish.xcodeproj/project.pbxproj").read();
  // Inserts a frameworks phase section: the phase ending in 10 has an empty files list, and the
  // one ending in 12 has no files key at all.
  text = replaced(text, "/* Begin PBXGroup section */\n", R"(/* Begin PBXFrameworksBuildPhase section */
		0A0000000000000000000010 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		0A0000000000000000000012 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
)");
  // Adds phase 10 to the build phases that list the Sources phase ending in 04, after that Sources
  // phase.
  text = replaced(text, "0A0000000000000000000004 /* Sources */,\n",
                  "0A0000000000000000000004 /* Sources */,\n\t\t\t\t0A0000000000000000000010 /* Frameworks */,\n");
  // Adds two native targets: Helper with no build phases, and Widget whose only phase is 12.
  text =
      replaced(text, "/* End PBXNativeTarget section */", R"(		0A0000000000000000000011 /* Helper */ = {
			isa = PBXNativeTarget;
			buildPhases = (
			);
			buildRules = (
			);
			dependencies = (
			);
			name = Helper;
		};
		0A0000000000000000000013 /* Widget */ = {
			isa = PBXNativeTarget;
			buildPhases = (
				0A0000000000000000000012 /* Frameworks */,
			);
			buildRules = (
			);
			dependencies = (
			);
			name = Widget;
		};
/* End PBXNativeTarget section */)");
  // Lists the new targets in the project's targets after Lanternfish, so proj.targets can find
  // them by name.
  text = replaced(text, "0A0000000000000000000003 /* Lanternfish */,\n",
                  "0A0000000000000000000003 /* Lanternfish */,\n\t\t\t\t0A0000000000000000000011 /* Helper */,\n"
                  "\t\t\t\t0A0000000000000000000013 /* Widget */,\n");
  // Gives the project a packageReferences list holding the package ending in 14.
  text = replaced(
      text, "\t\t\tprojectDirPath = \"\";\n",
      "\t\t\tpackageReferences = (\n\t\t\t\t0A0000000000000000000014,\n\t\t\t);\n\t\t\tprojectDirPath = \"\";\n");
  // Defines package 14 with a URL but no requirement; the "a known URL without requirement"
  // failure case depends on this.
  text = replaced(text, "/* Begin PBXSourcesBuildPhase section */\n",
                  "/* Begin XCRemoteSwiftPackageReference section */\n"
                  "\t\t0A0000000000000000000014 = {isa = XCRemoteSwiftPackageReference; "
                  "repositoryURL = \"https://example.com/tools/Loose.git\"; };\n"
                  "/* End XCRemoteSwiftPackageReference section */\n\n"
                  "/* Begin PBXSourcesBuildPhase section */\n");
  return text;
}

// The fixture loaded from a bundle named Lanternfish, so the project is named so.
struct Project {
  // Declared before proj because members are built in declaration order: proj's initializer writes
  // the file into this folder, and project is read from proj.
  testing_support::TemporaryFolder folder;
  PBXProj proj;
  std::shared_ptr<PBXProject> project;

  // The bundle name makes "Lanternfish" the project name, which is the first element of every path
  // passed to identifier below.
  explicit Project(const std::string& text = projectText())
      : proj(folder.file("Lanternfish.xcodeproj/project.pbxproj", text)), project(proj.rootProject()) {}

  std::string encoded() { return PBXProjEncoder().encode(proj); }
  std::shared_ptr<PBXTarget> target(const std::string& name) const { return proj.targets(name).front(); }
  // Gives an empty list when the target's frameworks phase has no file list.
  std::vector<std::shared_ptr<PBXBuildFile>> frameworkFiles(const std::string& name) const {
    return target(name)->frameworksBuildPhase()->files().value_or(std::vector<std::shared_ptr<PBXBuildFile>>{});
  }
};

// counter defaults to 1; a second object with the same type and path is expected under counter 2.
std::string identifier(const std::string& type, const std::vector<std::string>& path, unsigned counter = 1) {
  return ReferenceGenerator().candidate(type, path, counter);
}

// The description of what the call throws; "no error" when it throws nothing.
std::string errorOf(const std::function<void()>& call) {
  // Only platform::Error is caught; any other exception propagates out of the test.
  try {
    call();
  } catch (const platform::Error& error) {
    return error.description();
  }
  return "no error";
}

// A single call must add the remote package, a product dependency on the target and a build file
// in that target's frameworks phase.
TEST(AddSwiftPackageTest, AddsThePackageTheProductAndItsBuildFile) {
  Project p;
  auto package = p.project->addSwiftPackage(kKit, "KitCore", Requirement::upToNextMajorVersion("1.2.0"), "Lanternfish");
  const std::string text = p.encoded();

  // The paths: project name and URL for the package; project, target and product name for the
  // product; project, target and phase name for the build file.
  const std::string packageId = identifier("XCRemoteSwiftPackageReference", {"Lanternfish", kKit});
  const std::string productId =
      identifier("XCSwiftPackageProductDependency", {"Lanternfish", "Lanternfish", "KitCore"});
  const std::string buildFileId = identifier("PBXBuildFile", {"Lanternfish", "Lanternfish", "Frameworks"});
  EXPECT_EQ(package->uuid(), packageId);
  ASSERT_EQ(p.target("Lanternfish")->packageProductDependencies().size(), 1u);
  EXPECT_EQ(p.target("Lanternfish")->packageProductDependencies()[0]->uuid(), productId);
  ASSERT_EQ(p.frameworkFiles("Lanternfish").size(), 1u);
  EXPECT_EQ(p.frameworkFiles("Lanternfish")[0]->uuid(), buildFileId);

  // Each line must appear verbatim. The package's comment name "Kit" is the URL's last component
  // without ".git", and the new package follows the fixture's Loose package in packageReferences.
  for (const std::string& line : {
           "\t\t" + buildFileId + " /* KitCore in Frameworks */ = {isa = PBXBuildFile; productRef = " + productId +
               " /* KitCore */; };\n",
           "\t\t" + packageId +
               " /* XCRemoteSwiftPackageReference \"Kit\" */ = {\n\t\t\tisa = XCRemoteSwiftPackageReference;\n"
               "\t\t\trepositoryURL = \"" +
               kKit +
               "\";\n\t\t\trequirement = {\n\t\t\t\tkind = upToNextMajorVersion;\n"
               "\t\t\t\tminimumVersion = 1.2.0;\n\t\t\t};\n\t\t};\n",
           "\t\t" + productId + " /* KitCore */ = {\n\t\t\tisa = XCSwiftPackageProductDependency;\n\t\t\tpackage = " +
               packageId + " /* XCRemoteSwiftPackageReference \"Kit\" */;\n\t\t\tproductName = KitCore;\n\t\t};\n",
           "\t\t\tpackageProductDependencies = (\n\t\t\t\t" + productId + " /* KitCore */,\n\t\t\t);\n",
           "\t\t\tpackageReferences = (\n\t\t\t\t0A0000000000000000000014 /* XCRemoteSwiftPackageReference \"Loose\" "
           "*/,\n"
           "\t\t\t\t" +
               packageId + " /* XCRemoteSwiftPackageReference \"Kit\" */,\n\t\t\t);\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
}

// Further calls after a first one that added KitCore of Kit to Lanternfish.
TEST(AddSwiftPackageTest, ReusesWhatMatchesAndLinksTheProductAskedFor) {
  // packages counts the added packages, and products and buildFiles list the expected identifiers
  // in the target's order.
  struct Case {
    const char* name;
    std::function<void(PBXProject&)> call;
    std::size_t packages;  // besides the package the fixture has
    std::vector<std::string> products;
    std::vector<std::string> buildFiles;
  };
  const std::vector<std::string> kitCore = {"Lanternfish", "Lanternfish", "KitCore"};
  const std::vector<std::string> frameworks = {"Lanternfish", "Lanternfish", "Frameworks"};
  const Case cases[] = {
      {"the same product again changes nothing",
       [](PBXProject& project) {
         // Repeating the first call must find the existing product and add nothing.
         project.addSwiftPackage(kKit, "KitCore", Requirement::upToNextMajorVersion("1.2.0"), "Lanternfish");
       },
       1,
       {identifier("XCSwiftPackageProductDependency", kitCore)},
       {identifier("PBXBuildFile", frameworks)}},
      {"another product of the same package gets a product dependency of its own",
       [](PBXProject& project) {
         // KitUI has its own product path, but its build file has the same path as KitCore's, so
         // it is generated with counter 2.
         project.addSwiftPackage(kKit, "KitUI", Requirement::upToNextMajorVersion("1.2.0"), "Lanternfish");
       },
       1,
       {identifier("XCSwiftPackageProductDependency", kitCore),
        identifier("XCSwiftPackageProductDependency", {"Lanternfish", "Lanternfish", "KitUI"})},
       {identifier("PBXBuildFile", frameworks), identifier("PBXBuildFile", frameworks, 2)}},
      {"a product of the same name from another package is another product",
       [](PBXProject& project) {
         // Same product name from another URL: the product path equals KitCore's, so counter 2
         // tells them apart, and a second package is added.
         project.addSwiftPackage(kOther, "KitCore", Requirement::exact("3.0.0"), "Lanternfish");
       },
       2,
       {identifier("XCSwiftPackageProductDependency", kitCore),
        identifier("XCSwiftPackageProductDependency", kitCore, 2)},
       {identifier("PBXBuildFile", frameworks), identifier("PBXBuildFile", frameworks, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    auto package =
        p.project->addSwiftPackage(kKit, "KitCore", Requirement::upToNextMajorVersion("1.2.0"), "Lanternfish");
    const std::string first = p.encoded();
    c.call(*p.project);
    const std::string second = p.encoded();
    // Index 0 holds the fixture's Loose package, so the package added first must stay at index 1.
    EXPECT_EQ(p.project->packages().at(1), package);
    EXPECT_EQ(p.project->packages().size(), 1 + c.packages);
    std::vector<std::string> products, buildFiles;
    for (const auto& product : p.target("Lanternfish")->packageProductDependencies())
      products.emplace_back(product->uuid());
    for (const auto& buildFile : p.frameworkFiles("Lanternfish")) buildFiles.emplace_back(buildFile->uuid());
    EXPECT_EQ(products, c.products);
    EXPECT_EQ(buildFiles, c.buildFiles);
    // Only when no product was added must the encoded text be identical to that of the first call.
    if (c.products.size() == 1) {
      EXPECT_EQ(second, first);
    }
  }
}

// Widget's phase has no files key; the call must create the list holding a build file whose
// product is Widget's first product dependency.
TEST(AddSwiftPackageTest, AFrameworksPhaseWithoutFileListGetsOne) {
  Project p;
  p.project->addSwiftPackage(kKit, "KitCore", Requirement::branch("main"), "Widget");
  ASSERT_EQ(p.frameworkFiles("Widget").size(), 1u);
  EXPECT_EQ(p.frameworkFiles("Widget")[0]->product(), p.target("Widget")->packageProductDependencies().at(0));
  // Encodes first so that the build file has its generated identifier before the comparison.
  p.encoded();
  EXPECT_EQ(p.frameworkFiles("Widget")[0]->uuid(), identifier("PBXBuildFile", {"Lanternfish", "Widget", "Frameworks"}));
}

// A local package gives a product dependency with no package reference, plus a folder file
// reference (type folder, named after the product, path as given) appended to the root group's
// children.
TEST(AddLocalSwiftPackageTest, AddsTheProductItsBuildFileAndTheFolder) {
  Project p;
  auto product = p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", true);
  const std::string text = p.encoded();

  const std::string productId =
      identifier("XCSwiftPackageProductDependency", {"Lanternfish", "Lanternfish", "KitLocal"});
  const std::string buildFileId = identifier("PBXBuildFile", {"Lanternfish", "Lanternfish", "Frameworks"});
  const std::string folderId = identifier("PBXFileReference", {"Lanternfish", "KitLocal"});
  EXPECT_EQ(product->uuid(), productId);
  EXPECT_EQ(product->packageReference, nullptr);
  for (const std::string& line : {
           "\t\t" + buildFileId + " /* KitLocal in Frameworks */ = {isa = PBXBuildFile; productRef = " + productId +
               " /* KitLocal */; };\n",
           "\t\t" + folderId +
               " /* KitLocal */ = {isa = PBXFileReference; lastKnownFileType = folder; name = KitLocal; "
               "path = Packages/KitLocal; sourceTree = \"<group>\"; };\n",
           "\t\t" + productId +
               " /* KitLocal */ = {\n\t\t\tisa = XCSwiftPackageProductDependency;\n"
               "\t\t\tproductName = KitLocal;\n\t\t};\n",
           "\t\t\t\t0A0000000000000000000002 /* Sources */,\n\t\t\t\t" + folderId + " /* KitLocal */,\n\t\t\t);\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
}

TEST(AddLocalSwiftPackageTest, ASecondAddReusesOnlyWhenTheFolderIsKnown) {
  // Once with the folder: the same call again, or one for another target, reuses the product and the
  // folder reference.
  {
    Project p;
    auto product = p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", true);
    const std::string first = p.encoded();
    // The same call again returns the same product and leaves the encoding unchanged.
    EXPECT_EQ(p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", true), product);
    EXPECT_EQ(p.encoded(), first);
    // Another target reuses the product and the folder, so the root group still has two children,
    // and Widget lists the same product.
    EXPECT_EQ(p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Widget", true), product);
    EXPECT_EQ(p.proj.rootGroup()->children().size(), 2u);
    EXPECT_EQ(p.target("Widget")->packageProductDependencies().at(0), product);
  }
  // Without the folder, or with it at another path, the name cannot be told apart.
  for (const char* path : {"", "Vendor/KitLocal"}) {
    SCOPED_TRACE(path);
    Project p;
    // An empty path stands for adding without the folder (last argument false); any other path
    // adds the folder and then moves it there.
    p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", *path != '\0');
    // Rewrites the path of the first file reference in the store, so the folder no longer matches
    // "Packages/KitLocal".
    if (*path != '\0') p.proj.objects()->fileReferences().objects().at(0)->path = path;
    // With no folder at the asked path, the existing KitLocal product cannot be matched, and the
    // second add fails.
    EXPECT_EQ(errorOf([&] { p.project->addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", true); }),
              "Found multiple top-level packages named KitLocal");
  }
}

// Every failure is found before anything is added: the project writes as it did before the call.
TEST(AddPackageTest, FailuresChangeNothing) {
  // Each case starts from a fresh project with KitCore already added, runs one failing call, and
  // compares the encoding with the one taken before.
  struct Case {
    const char* name;
    std::function<void(PBXProject&)> call;
    std::string error;
  };
  const Case cases[] = {
      {"target names match exactly",
       [](PBXProject& project) {
         // Target names must match exactly, so "lanternfish" finds nothing.
         project.addSwiftPackage(kKit, "KitCore", Requirement::exact("1.0.0"), "lanternfish");
       },
       "Could not find target with lanternfish"},
      {"a known URL with another requirement",
       [](PBXProject& project) {
         // Kit is already required as up to next major from 1.2.0, so an exact requirement
         // conflicts with it.
         project.addSwiftPackage(kKit, "KitCore", Requirement::exact("1.0.0"), "Lanternfish");
       },
       "Can not resolve dependency KitCore - conflicting version requirements"},
      {"a known URL without requirement",
       [](PBXProject& project) {
         // The fixture's Loose package has no requirement, so any requirement conflicts with it.
         project.addSwiftPackage("https://example.com/tools/Loose.git", "Loose", Requirement::exact("1.0.0"),
                                 "Lanternfish");
       },
       "Can not resolve dependency Loose - conflicting version requirements"},
      {"a target without frameworks phase",
       [](PBXProject& project) { project.addSwiftPackage(kOther, "Other", Requirement::exact("1.0.0"), "Helper"); },
       "Could not find frameworks build phase for target Helper"},
      {"a local package at an absolute path, before the target is looked for",
       [](PBXProject& project) { project.addLocalSwiftPackage("/Packages/KitLocal", "KitLocal", "Missing", true); },
       "Path must be relative, but path /Packages/KitLocal is absolute"},
      {"a local package for a target without frameworks phase",
       [](PBXProject& project) { project.addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Helper", true); },
       "Could not find frameworks build phase for target Helper"},
      {"a local package named like a remote package's product",
       [](PBXProject& project) { project.addLocalSwiftPackage("Packages/KitCore", "KitCore", "Lanternfish", false); },
       "Found multiple top-level packages named KitCore"},
      {"a folder for a main group that cannot be found",
       [](PBXProject& project) {
         // Points the main group at an identifier that no object has, so placing the folder fails
         // on lookup.
         project.mainGroupReference = PBXObjectReference::makePermanent("0AFFFFFFFFFFFFFFFFFFFFFF", project.objects());
         project.addLocalSwiftPackage("Packages/KitLocal", "KitLocal", "Lanternfish", true);
       },
       "PBXObject with reference \"0AFFFFFFFFFFFFFFFFFFFFFF\" not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    p.project->addSwiftPackage(kKit, "KitCore", Requirement::upToNextMajorVersion("1.2.0"), "Lanternfish");
    const std::string before = p.encoded();
    const auto mainGroup = p.project->mainGroupReference;
    EXPECT_EQ(errorOf([&] { c.call(*p.project); }), c.error);
    // Restores the main group link that one case replaces, so that the comparison sees only what
    // the failing call changed.
    p.project->mainGroupReference = mainGroup;
    EXPECT_EQ(p.encoded(), before);
  }
}

// A project that is in no store is refused by both calls, with its temporary identifier quoted in
// single quotes.
TEST(AddPackageTest, AProjectInNoStoreIsRefused) {
  auto project = PBXObject::create<PBXProject>();
  const std::string expected =
      "Trying to use object PBXProject with reference '" + std::string(project->uuid()) + "' before being added to any project";
  EXPECT_EQ(errorOf([&] { project->addSwiftPackage(kKit, "KitCore", Requirement::exact("1.0.0"), "App"); }), expected);
  EXPECT_EQ(errorOf([&] { project->addLocalSwiftPackage("Packages/Kit", "Kit", "App", true); }), expected);
}

}  // namespace
}  // namespace tessel
