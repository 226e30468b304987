/*
 * Tests the PBXProject kind: an entry is read from an objects fragment through KindFixture,
 * printed back in the project file's layout, and its links to groups, targets, packages and other
 * projects are resolved through view methods such as mainGroup(), targets() and projects(). Most
 * tests read kLinked plus one project "P0", then check its fields, its views and the text or
 * dictionary it writes. Links that dangle or point at the wrong kind drop out of the views, but
 * most of them are still written as bare identifiers. A read failure reports the offending key
 * through DecodingError::key().
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "tests/Tessel/Objects/ProjectObject/KindFixture.hpp"

namespace tessel {
namespace {

using testing::KindFixture;
using platform::PlistDictionary;
using platform::PropertyList;

// What the projects below link to.
constexpr const char* kLinked = R"(
G0 = { isa = PBXGroup; children = (G1, G2); sourceTree = "<group>"; };
G1 = { isa = PBXGroup; children = (); name = Products; sourceTree = "<group>"; };
G2 = { isa = PBXGroup; children = (); path = Sources; sourceTree = "<group>"; };
FR1 = { isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; name = Alamofire.xcodeproj; path = ../Alamofire.xcodeproj; sourceTree = "<group>"; };
FR2 = { isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; path = Other.xcodeproj; sourceTree = "<group>"; };
T1 = { isa = PBXNativeTarget; name = "iOS Example"; };
T2 = { isa = PBXAggregateTarget; name = All; };
PK1 = { isa = XCRemoteSwiftPackageReference; repositoryURL = "https://github.com/sparkle-project/Sparkle.git"; };
PK2 = { isa = XCRemoteSwiftPackageReference; repositoryURL = "https://github.com/marmelroy/Zip"; };
)";

// The expected entry, with keys sorted and "isa" first as appendValue sorts them. A link gets a
// comment only when it resolves: G0 has neither name nor path, so mainGroup stays bare, while G1
// is commented by its name and G2 by its path. L0 is absent from the store, yet its comment still
// quotes the project name. Keys of TargetAttributes are target identifiers, and T2's TestTargetID
// is a bare identifier.
constexpr const char* kProject = R"(P0 /* Project object */ = {
	isa = PBXProject;
	attributes = {
		LastSwiftUpdateCheck = 0720;
		LastUpgradeCheck = 1400;
		ORGANIZATIONNAME = Alamofire;
		TargetAttributes = {
			T1 = {
				CreatedOnToolsVersion = 6.0;
				LastSwiftMigration = 0900;
			};
			T2 = {
				TestTargetID = T1;
			};
		};
	};
	buildConfigurationList = L0 /* Build configuration list for PBXProject "iOS Example" */;
	compatibilityVersion = "Xcode 10.0";
	developmentRegion = en;
	hasScannedForEncodings = 0;
	knownRegions = (
		en,
		Base,
	);
	mainGroup = G0;
	packageReferences = (
		PK1 /* XCRemoteSwiftPackageReference "Sparkle" */,
		PK2 /* XCRemoteSwiftPackageReference "Zip" */,
	);
	productRefGroup = G1 /* Products */;
	projectDirPath = "";
	projectReferences = (
		{
			ProductGroup = G1 /* Products */;
			ProjectRef = FR1 /* Alamofire.xcodeproj */;
		},
		{
			ProductGroup = G2 /* Sources */;
			ProjectRef = FR2 /* Other.xcodeproj */;
		},
	);
	projectRoot = "";
	targets = (
		T1 /* iOS Example */,
		T2 /* All */,
	);
};
)";

TEST(ProjectTest, RoundTrips) {
  KindFixture fixture(std::string(kLinked) + kProject);
  auto project = fixture.get<PBXProject>("P0");
  // The name comes from the bundle, not from the file.
  EXPECT_EQ(project->name, "");
  // The configuration-list comment in kProject quotes the project name. Without this line the
  // entry would print `PBXProject ""`, as in APreferredObjectVersionIsKept, and the round trip
  // would fail.
  project->name = "iOS Example";
  // Reparses kProject only to get its single key "P0", then compares encode("P0") with the whole
  // text.
  fixture.expectRoundTrip({kProject});

  EXPECT_EQ(project->mainGroup(), fixture.get("G0"));
  EXPECT_EQ(project->productsGroup(), fixture.get("G1"));
  // The order of "targets" is kept, and native and aggregate targets both resolve as PBXTarget.
  EXPECT_EQ(project->targets(), (std::vector{fixture.get<PBXTarget>("T1"), fixture.get<PBXTarget>("T2")}));
  EXPECT_EQ(project->packages().size(), 2u);
  // projects() gives one map per table of "projectReferences", in order, with each key's value
  // resolved to its object.
  auto projects = project->projects();
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0].at("ProjectRef"), fixture.get("FR1"));
  EXPECT_EQ(projects[1].at("ProductGroup"), fixture.get("G2"));
  // The entry keyed by "T2" under TargetAttributes holds only TestTargetID, so the map found for
  // the target has one key.
  auto attributes = project->attributesFor(*fixture.get<PBXTarget>("T2"));
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->size(), 1u);
  // There are two entries, one keyed by T1 and one by T2.
  EXPECT_EQ(project->targetAttributes().size(), 2u);
}

TEST(ProjectTest, AMinimalProjectWritesItsDefaults) {
  KindFixture fixture(std::string(kLinked) + R"(
P0 = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = "Xcode 14.0"; mainGroup = G2; name = Named; };
)");
  auto project = fixture.get<PBXProject>("P0");
  // The "name" key is read into the field, but the expected text below never writes it back.
  EXPECT_EQ(project->name, "Named");
  // An absent "developmentRegion" leaves the optional empty rather than holding an empty string.
  EXPECT_FALSE(project->developmentRegion);
  // Without "productRefGroup" there is no reference, so the view also yields null.
  EXPECT_EQ(project->productsGroupReference, nullptr);
  EXPECT_EQ(project->productsGroup(), nullptr);
  // Absent "packageReferences" reads as an empty vector, not a missing one.
  EXPECT_EQ(project->packageReferences, std::vector<ReferencePtr>{});
  EXPECT_TRUE(project->packages().empty());
  // Neither "name" nor the absent optional keys are written; "attributes" gets an empty per-target table.
  EXPECT_EQ(fixture.encode("P0"), R"(P0 /* Project object */ = {
	isa = PBXProject;
	attributes = {
		TargetAttributes = {
		};
	};
	buildConfigurationList = L0 /* Build configuration list for PBXProject "Named" */;
	compatibilityVersion = "Xcode 14.0";
	hasScannedForEncodings = 0;
	mainGroup = G2 /* Sources */;
	projectDirPath = "";
	projectRoot = "";
	targets = (
	);
};
)");
}

// "preferredProjectObjectVersion" is held as the string "77" and written unquoted. With no "name"
// key, the configuration-list comment quotes an empty name, and mainGroup G0 stays uncommented.
TEST(ProjectTest, APreferredObjectVersionIsKept) {
  KindFixture fixture(std::string(kLinked) + R"(
P0 = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = "Xcode 14.0"; mainGroup = G0; preferredProjectObjectVersion = 77; targets = (T1); };
)");
  EXPECT_EQ(fixture.get<PBXProject>("P0")->preferredProjectObjectVersion, "77");
  EXPECT_EQ(fixture.encode("P0"), R"(P0 /* Project object */ = {
	isa = PBXProject;
	attributes = {
		TargetAttributes = {
		};
	};
	buildConfigurationList = L0 /* Build configuration list for PBXProject "" */;
	compatibilityVersion = "Xcode 14.0";
	hasScannedForEncodings = 0;
	mainGroup = G0;
	preferredProjectObjectVersion = 77;
	projectDirPath = "";
	projectRoot = "";
	targets = (
		T1 /* iOS Example */,
	);
};
)");
}

// `keys` must be whole `key = value;` pairs. The three required keys are always present, so each
// case varies only the keys under test; L0 and G0 dangle because the store holds nothing else.
KindFixture projectWith(const std::string& keys) {
  return KindFixture("P0 = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = x; mainGroup = G0; " +
                     keys + " };");
}

// The dictionary the project "P0" writes.
PlistValue entryOf(const KindFixture& fixture) {
  // Asks the object for its key and value directly, not for text, so a test can look up a single
  // written key with find().
  return fixture.get<PBXProject>("P0")->plistKeyAndValue(fixture.proj, "P0").second;
}

TEST(ProjectTest, ProjectRoots) {
  struct Case {
    const char* keys;
    std::vector<std::string> roots;
    PlistValue root;         // "projectRoot", or
    PlistValue rootsValue;   // "projectRoots" when `root` is an empty array
  };
  // More than one root is written as a "projectRoots" list. One root or none is written as a
  // "projectRoot" string, and an empty string is written when there is none. Also "projectRoots"
  // wins over "projectRoot" on read: `projectRoot = /src; projectRoots = (/a, /b);` reads as
  // {"/a", "/b"}. A one-element `projectRoots = (/a)` comes back as `projectRoot = /a`.
  const Case cases[] = {
      {"", {}, PlistValue(""), {}},
      {"projectRoot = \"\";", {""}, PlistValue(""), {}},
      {"projectRoot = /src;", {"/src"}, PlistValue("/src"), {}},
      {"projectRoot = /src; projectRoots = (/a, /b);", {"/a", "/b"}, PlistValue(PlistValue::Array{}),
       PlistValue(PlistValue::Array{"/a", "/b"})},
      {"projectRoots = (/a);", {"/a"}, PlistValue("/a"), {}},
  };
  for (const auto& [keys, roots, root, rootsValue] : cases) {
    SCOPED_TRACE(keys);
    auto fixture = projectWith(keys);
    EXPECT_EQ(fixture.get<PBXProject>("P0")->projectRoots, roots);
    auto entry = entryOf(fixture);
    // An array in `root` marks the cases that must write "projectRoots" instead of "projectRoot".
    if (root.array()) {
      EXPECT_EQ(entry.find("projectRoot"), nullptr);
      ASSERT_TRUE(entry.find("projectRoots"));
      EXPECT_EQ(*entry.find("projectRoots"), rootsValue);
    } else {
      EXPECT_EQ(entry.find("projectRoots"), nullptr);
      ASSERT_TRUE(entry.find("projectRoot"));
      EXPECT_EQ(*entry.find("projectRoot"), root);
    }
  }
}

TEST(ProjectTest, HasScannedForEncodingsIsASignedNumberOrZero) {
  struct Case {
    const char* keys;
    std::int64_t value;
  };
  // The value is an optional single '+' or '-' followed by digits. Any other text reads as 0:
  // empty, "yes", a trailing space, two signs or a lone sign. A number past the 64-bit range also
  // reads as 0. The write goes through std::to_string, so "+2" comes back as 2 and "-3" as -3.
  const Case cases[] = {
      {"hasScannedForEncodings = 1;", 1},        {"hasScannedForEncodings = 0;", 0},
      {"hasScannedForEncodings = \"\";", 0},     {"hasScannedForEncodings = yes;", 0},
      {"", 0},                                    {"hasScannedForEncodings = \"-3\";", -3},
      {"hasScannedForEncodings = \"+2\";", 2},    {"hasScannedForEncodings = 99999999999999999999;", 0},
      {"hasScannedForEncodings = \"1 \";", 0},     {"hasScannedForEncodings = \"+-5\";", 0},
      {"hasScannedForEncodings = \"-+5\";", 0},    {"hasScannedForEncodings = \"+\";", 0},
      {"hasScannedForEncodings = \"-\";", 0},      {"hasScannedForEncodings = \"++5\";", 0},
  };
  for (const auto& [keys, value] : cases) {
    SCOPED_TRACE(keys);
    auto fixture = projectWith(keys);
    EXPECT_EQ(fixture.get<PBXProject>("P0")->hasScannedForEncodings, value);
    // Even an absent key is written, as 0.
    EXPECT_EQ(*entryOf(fixture).find("hasScannedForEncodings"), PlistValue(std::to_string(value)));
  }
  // Bad text only becomes 0, but a value that is not a string fails the whole read.
  EXPECT_THROW(projectWith("hasScannedForEncodings = (1);"), DecodingError);
}

TEST(ProjectTest, DecodingFailures) {
  struct Case {
    const char* entry;
    const char* key;
  };
  // A missing required key is named, and so is a value of the wrong shape. For a bad value inside
  // a projectReferences table, the inner key "ProjectRef" is named, not "projectReferences".
  // Dangling L and G do not fail the read.
  const Case cases[] = {
      {"P = { isa = PBXProject; compatibilityVersion = x; mainGroup = G; };", "buildConfigurationList"},
      {"P = { isa = PBXProject; buildConfigurationList = L; mainGroup = G; };", "compatibilityVersion"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; };", "mainGroup"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; knownRegions = en; };",
       "knownRegions"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; attributes = (a); };",
       "attributes"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; projectReferences = { a = b; }; };",
       "projectReferences"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; projectReferences = (a); };",
       "projectReferences"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; projectReferences = ({ ProjectRef = (a); }); };",
       "ProjectRef"},
      {"P = { isa = PBXProject; buildConfigurationList = L; compatibilityVersion = x; mainGroup = G; targets = T; };",
       "targets"},
  };
  for (const auto& [entry, key] : cases) {
    SCOPED_TRACE(entry);
    try {
      // Builds a temporary fixture; reaching the next line means the entry was read without
      // throwing.
      KindFixture{entry};
      ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.key(), key);
    }
  }
}

TEST(ProjectTest, DanglingLinksAreWrittenWithoutCommentsOrDropped) {
  // In P0, mainGroup dangles and productRefGroup points at a file reference. Targets mix a
  // dangling link, a target and a package, and packages mix a dangling link and a target. P1 mixes
  // a dangling and a real package, and has a projectReferences table without "ProjectRef".
  KindFixture fixture(std::string(kLinked) + R"(
P0 = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = x; mainGroup = GONE; productRefGroup = FR1;
	   targets = (GONE, T1, PK1); packageReferences = (GONE, T1);
	   projectReferences = ({ ProjectRef = FR1; Other = G1; }, { ProductGroup = G1; ProjectRef = GONE; }); };
P1 = { isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = x; mainGroup = G0;
	   packageReferences = (GONE, PK2); projectReferences = ({ ProductGroup = G1; Other = FR1; }); };
)");
  auto project = fixture.get<PBXProject>("P0");
  // Only T1 survives, because PK1 is a package and GONE does not resolve.
  EXPECT_EQ(project->targets(), std::vector{fixture.get<PBXTarget>("T1")});
  EXPECT_TRUE(project->packages().empty());
  EXPECT_EQ(project->mainGroup(), nullptr);
  EXPECT_EQ(project->productsGroup(), nullptr);  // a file reference is no group
  // Keys besides the two are kept in memory; values that do not resolve are left out of the view.
  ASSERT_EQ(project->projectReferences.size(), 2u);
  EXPECT_EQ(project->projectReferences[0].size(), 2u);
  auto projects = project->projects();
  // In the first table both "ProjectRef" and "Other" resolve, giving 2. In the second only
  // "ProductGroup" resolves, since ProjectRef is GONE, giving 1.
  EXPECT_EQ(projects[0].size(), 2u);
  EXPECT_EQ(projects[1].size(), 1u);

  auto text = fixture.encode("P0");
  EXPECT_NE(text.find("\tmainGroup = GONE;\n"), std::string::npos);
  // FR1 resolves, yet it is written without its name comment because it is no group.
  EXPECT_NE(text.find("\tproductRefGroup = FR1;\n"), std::string::npos);
  // Targets keep every link in order, dangling and wrong-kind ones included; only T1 gets a
  // comment.
  EXPECT_NE(text.find("\ttargets = (\n\t\tGONE,\n\t\tT1 /* iOS Example */,\n\t\tPK1,\n\t);\n"), std::string::npos);
  // Package links that do not resolve are dropped on write. With none left, the whole key
  // disappears.
  EXPECT_EQ(text.find("packageReferences"), std::string::npos);
  // The first table lacks "ProductGroup"; the second is written with its dangling link uncommented.
  EXPECT_NE(text.find("\tprojectReferences = (\n\t\t{\n\t\t\tProductGroup = G1 /* Products */;\n\t\t\tProjectRef = GONE;\n\t\t},\n\t);\n"),
            std::string::npos);

  // P1 keeps PK2 and drops GONE. Its only projectReferences table lacks "ProjectRef" and is
  // dropped, but unlike packageReferences the key stays, as an empty list.
  auto other = fixture.encode("P1");
  EXPECT_NE(other.find("\tpackageReferences = (\n\t\tPK2 /* XCRemoteSwiftPackageReference \"Zip\" */,\n\t);\n"),
            std::string::npos);
  EXPECT_NE(other.find("\tprojectReferences = (\n\t);\n"), std::string::npos);
}

TEST(ProjectTest, TargetAttributesThatAreNoTableOfTablesStayAsRead) {
  // An array, a table whose entry is not a table, and a plain string. None of them is a table of
  // per-target tables.
  for (const char* value : {"(T1)", "{ T1 = x; }", "abc"}) {
    SCOPED_TRACE(value);
    auto fixture = projectWith(std::string("attributes = { LastUpgradeCheck = 1400; TargetAttributes = ") + value + "; };");
    auto project = fixture.get<PBXProject>("P0");
    // Nothing is taken as per-target attributes, so "TargetAttributes" stays inside `attributes`
    // with LastUpgradeCheck, which makes 2 keys. It is written back unchanged.
    EXPECT_TRUE(project->targetAttributeReferences.empty());
    EXPECT_EQ(project->attributes.size(), 2u);
    auto read = platform::readOldStylePropertyList(std::string("{ LastUpgradeCheck = 1400; TargetAttributes = ") + value + "; }");
    EXPECT_EQ(*entryOf(fixture).find("attributes"), plistValue(*read.dictionary()));
  }
  // Per-target attributes set afterwards replace such a value.
  auto fixture = projectWith("attributes = { TargetAttributes = (T1); };");
  auto project = fixture.get<PBXProject>("P0");
  // The target is never added to the store; fixing its reference gives it the identifier "T9" that
  // the write uses.
  auto target = PBXObject::create<PBXNativeTarget>("App");
  target->reference()->fix("T9");
  project->setTargetAttributes({{"CreatedOnToolsVersion", PropertyList("15.0")}}, *target);
  // Setting per-target attributes removes the "TargetAttributes" value that was kept in
  // `attributes`. The written table then holds only the new T9 entry.
  EXPECT_TRUE(project->attributes.empty());
  EXPECT_EQ(*entryOf(fixture).find("attributes"),
            (PlistValue{{"TargetAttributes", PlistValue{{"T9", PlistValue{{"CreatedOnToolsVersion", "15.0"}}}}}}));
}

TEST(ProjectTest, TargetAttributesFollowTheTargetsReference) {
  KindFixture fixture(std::string(kLinked) + kProject);
  auto project = fixture.get<PBXProject>("P0");
  auto store = fixture.proj.objects();
  auto app = PBXObject::create<PBXNativeTarget>("App");
  auto tests = PBXObject::create<PBXNativeTarget>("AppTests");
  store->add(app);
  store->add(tests);
  project->setTargetAttributes({{"CreatedOnToolsVersion", PropertyList("15.0")}}, *app);
  // A value that is a link to an object is written as the object's identifier at write time.
  project->setTargetAttributes({{"TestTargetID", app->reference()}, {"CreatedOnToolsVersion", PropertyList("15.0")}},
                               *tests);
  // A second call for the same target replaces its entry instead of merging it. `app` keeps one
  // key, now 15.1.
  project->setTargetAttributes({{"CreatedOnToolsVersion", PropertyList("15.1")}}, *app);  // replaces

  // The writer gives the new targets their permanent identifiers.
  app->reference()->fix("APP");
  // The identifiers are fixed only after the attributes were set, and the written keys and
  // TestTargetID still read APP. So entries follow the references, not identifiers taken at set
  // time.
  tests->reference()->fix("TESTS");
  ASSERT_TRUE(project->attributesFor(*app));
  EXPECT_EQ(project->attributesFor(*app)->size(), 1u);
  auto entry = entryOf(fixture);
  auto perTarget = entry.find("attributes")->find("TargetAttributes");
  ASSERT_TRUE(perTarget);
  EXPECT_EQ(*perTarget->find("APP"), (PlistValue{{"CreatedOnToolsVersion", "15.1"}}));
  EXPECT_EQ(*perTarget->find("TESTS"), (PlistValue{{"CreatedOnToolsVersion", "15.0"}, {"TestTargetID", "APP"}}));
  // Four entries: T1 and T2 from kProject plus APP and TESTS.
  EXPECT_EQ(perTarget->dictionary()->size(), 4u);

  project->removeTargetAttributes(*tests);
  EXPECT_FALSE(project->attributesFor(*tests));
  // Removing drops TESTS' entry, leaving T1, T2 and APP.
  EXPECT_EQ(project->targetAttributes().size(), 3u);
  // The view leaves out entries whose target does not resolve.
  store->remove(*app->reference());
  app.reset();
  EXPECT_EQ(project->targetAttributes().size(), 2u);
  // Once `app` is gone from the store and released, the view shrinks to 2, but the stored entry
  // stays, so there are still 3 references.
  EXPECT_EQ(project->targetAttributeReferences.size(), 3u);

  // This overload takes target and attribute pairs and replaces the whole table: T1 and the
  // orphaned APP entry go, and T2 is the only one left.
  project->setTargetAttributes({{fixture.get<PBXTarget>("T2"), {{"A", PropertyList("1")}}}});
  EXPECT_EQ(project->targetAttributeReferences.size(), 1u);
  project->clearAllTargetAttributes();
  EXPECT_TRUE(project->targetAttributeReferences.empty());
  // After clearing, the per-target table is still written and equals a default value, not dropped.
  EXPECT_EQ(*entryOf(fixture).find("attributes")->find("TargetAttributes"), PlistValue());
}

TEST(ProjectTest, EqualityComparesFieldsNotIdentifiers) {
  const std::string base = "isa = PBXProject; buildConfigurationList = L0; compatibilityVersion = x; mainGroup = G0; "
                           "targets = (T1); ";
  // B differs from A only in its identifier. Each of C to L changes one field: an attribute value,
  // the target key, an extra attribute, the name, the roots, a project reference, the encodings
  // flag, a package, the preferred object version or "minimizedProjectReferenceProxies".
  KindFixture fixture(
      "A = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; };" +
      "B = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; };" +
      "C = {" + base + "attributes = { TargetAttributes = { T1 = { A = 2; }; }; }; };" +
      "D = {" + base + "attributes = { TargetAttributes = { T2 = { A = 1; }; }; }; };" +
      "E = {" + base + "attributes = { X = 1; TargetAttributes = { T1 = { A = 1; }; }; }; };" +
      "F = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; name = Other; };" +
      "G = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; projectRoots = (/a, /b); };" +
      "H = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; projectReferences = ({ ProjectRef = F; }); };" +
      "I = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; hasScannedForEncodings = 1; };" +
      "J = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; packageReferences = (PK1); };" +
      "K = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; preferredProjectObjectVersion = 77; };" +
      "L = {" + base + "attributes = { TargetAttributes = { T1 = { A = 1; }; }; }; minimizedProjectReferenceProxies = 1; };");
  EXPECT_TRUE(fixture.get("A")->isEqual(*fixture.get("B")));
  for (const char* other : {"C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) {
    SCOPED_TRACE(other);
    // F shows that the name takes part in equality even though it is never written.
    EXPECT_FALSE(fixture.get("A")->isEqual(*fixture.get(other)));
  }
  EXPECT_FALSE(fixture.get("A")->isEqual(*PBXObject::create<PBXNativeTarget>("App")));
}

TEST(ProjectTest, TheFullInitializerStoresReferences) {
  KindFixture fixture(kLinked);
  auto group = fixture.get<PBXGroup>("G0");
  auto target = fixture.get<PBXTarget>("T1");
  // The arguments hold objects where the file holds links. A null configuration list, one
  // projectReferences map and one per-target entry for `target` are passed.
  auto project = PBXObject::create<PBXProject>(
      "App", std::shared_ptr<XCConfigurationList>(), "Xcode 14.0", group, std::optional<std::string>("en"), 0,
      std::vector<std::string>{"en", "Base"}, fixture.get<PBXGroup>("G1"), "",
      std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>>{
          {{"ProductGroup", fixture.get<PBXGroup>("G1")}, {"ProjectRef", fixture.get<PBXFileElement>("FR1")}}},
      std::vector<std::string>{}, std::vector{target},
      std::vector{fixture.get<XCRemoteSwiftPackageReference>("PK1")}, PlistDictionary{{"ORGANIZATIONNAME", "Me"}},
      std::vector<std::pair<std::shared_ptr<PBXTarget>, PBXProject::TargetAttributes>>{
          {target, {{"CreatedOnToolsVersion", PropertyList("15.0")}}}});
  // A made object has a temporary reference until a writer fixes its identifier.
  EXPECT_TRUE(project->reference()->isTemporary());
  // A null configuration list leaves a null reference rather than a dangling one.
  EXPECT_EQ(project->buildConfigurationListReference, nullptr);
  EXPECT_EQ(project->mainGroupReference, group->reference());
  EXPECT_EQ(project->targets(), std::vector{target});
  EXPECT_EQ(project->packages().size(), 1u);
  // Both keys of the given map resolve, since G1 and FR1 are in the store.
  EXPECT_EQ(project->projects().at(0).size(), 2u);
  EXPECT_TRUE(project->attributesFor(*target));
  EXPECT_EQ(fixture.proj.objects()->get(project->uuid()), nullptr);  // nothing is added to the store

  project->setPackages({});
  // Setting no packages leaves an empty vector, not a null reference list.
  EXPECT_EQ(project->packageReferences, std::vector<ReferencePtr>{});
}

}  // namespace
}  // namespace tessel
