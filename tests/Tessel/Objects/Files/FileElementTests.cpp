/*
 * Tests for the file-side objects. They cover source tree texts, the decoding and encoding of file
 * references, groups, variant groups, version groups and container item proxies, and the equality
 * of these objects. They also cover full-path resolution and the walk that links children to their
 * parents. Encoding tests load fixture text through the Objects helper and compare each entry's
 * key comment and value, and round-trip tests check Xcode's exact layout. Full paths are resolved
 * twice on the same objects, before and after the main group's walk sets parent links, because the
 * walk changes how an element's holder is found.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Files/XCVersionGroup.hpp"
#include "tests/Tessel/Objects/ObjectFixture.hpp"

namespace tessel {
namespace {

using namespace testing_objects;

// Each known text maps to its own case by exact spelling. Any other text, including a known one in
// different letter case, becomes custom, and the text, the description and the plist value always
// give back the input unchanged.
TEST(SourceTreeTest, TextsAndCases) {
  using C = PBXSourceTree::Case;
  const std::pair<const char*, C> cases[] = {
      {"", C::none},
      {"<absolute>", C::absolute},
      {"<group>", C::group},
      {"SOURCE_ROOT", C::sourceRoot},
      {"BUILT_PRODUCTS_DIR", C::buildProductsDir},
      {"SDKROOT", C::sdkRoot},
      {"DEVELOPER_DIR", C::developerDir},
      {"sdkroot", C::custom},
      {"<Group>", C::custom},
      {"MY_ROOT", C::custom},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    PBXSourceTree tree(text);
    EXPECT_EQ(tree.kind(), kind);
    EXPECT_EQ(tree.description(), text);
    EXPECT_EQ(tree.plist(), PlistValue(text));
  }
  // A custom tree never equals a plain one, though both write the same text.
  EXPECT_NE(PBXSourceTree::custom("SDKROOT"), PBXSourceTree::sdkRoot());
  EXPECT_EQ(PBXSourceTree::custom("SDKROOT").description(), PBXSourceTree::sdkRoot().description());
  // A tree built from an unknown text equals a custom tree of the same text, and custom trees
  // differ by their text.
  EXPECT_EQ(PBXSourceTree::custom("X"), PBXSourceTree("X"));
  EXPECT_NE(PBXSourceTree::custom("X"), PBXSourceTree::custom("Y"));
}

// Every file-side kind, as Xcode writes it.
const char* const kFileObjects = R"({
  F1 /* App.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = App.swift; sourceTree = "<group>"; };
  F2 /* Info.plist */ = {isa = PBXFileReference; comments = "kept on write"; explicitFileType = text.plist.xml; fileEncoding = 4; includeInIndex = 0; indentWidth = 2; languageSpecificationIdentifier = plist; lineEnding = 0; name = Info.plist; path = App/Info.plist; plistStructureDefinitionIdentifier = "com.apple.xcode.plist.structure-definition.iphone.info-plist"; sourceTree = SOURCE_ROOT; tabWidth = 8; unknownKey = ignored; usesTabs = 1; wrapsLines = 0; xcLanguageSpecificationIdentifier = xcode.lang.plist; };
  F3 = {isa = PBXFileReference; sourceTree = "<group>"; };
  G1 /* Sources */ = {
    isa = PBXGroup;
    children = (
      F1 /* App.swift */,
      F2 /* Info.plist */,
      MISSING,
      V1 /* Main.storyboard */,
      VG1 /* Model.xcdatamodeld */,
    );
    path = Sources;
    sourceTree = "<group>";
  };
  G2 /* Named */ = {isa = PBXGroup; children = (); name = Named; path = Folder; sourceTree = "<group>"; };
  G3 = {isa = PBXGroup; sourceTree = MY_ROOT; };
  V1 /* Main.storyboard */ = {isa = PBXVariantGroup; children = (B1 /* Base */, E1 /* en */); name = Main.storyboard; sourceTree = "<group>"; };
  B1 /* Base */ = {isa = PBXFileReference; lastKnownFileType = file.storyboard; name = Base; path = Base.lproj/Main.storyboard; sourceTree = "<group>"; };
  E1 /* en */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = en; path = en.lproj/Main.strings; sourceTree = "<group>"; };
  VG1 /* Model.xcdatamodeld */ = {isa = XCVersionGroup; children = (M1 /* Model.xcdatamodel */); currentVersion = M1 /* Model.xcdatamodel */; name = Other; path = Resources/Model.xcdatamodeld; sourceTree = "<group>"; versionGroupType = wrapper.xcdatamodel; };
  M1 /* Model.xcdatamodel */ = {isa = PBXFileReference; lastKnownFileType = wrapper.xcdatamodel; path = Model.xcdatamodel; sourceTree = "<group>"; };
  VG2 = {isa = XCVersionGroup; children = (); currentVersion = GONE; name = NoPath; sourceTree = "<group>"; };
  VG3 = {isa = XCVersionGroup; children = (); path = "//"; sourceTree = "<group>"; };
  P1 /* PBXContainerItemProxy */ = {isa = PBXContainerItemProxy; containerPortal = PROJECT /* Project object */; };
  P2 /* PBXContainerItemProxy */ = {isa = PBXContainerItemProxy; containerPortal = X1 /* Other.xcodeproj */; proxyType = 2; remoteGlobalIDString = R1; remoteInfo = Other; };
  P3 /* PBXContainerItemProxy */ = {isa = PBXContainerItemProxy; containerPortal = X2 /* Lib.xcodeproj */; proxyType = 4; remoteGlobalIDString = NOWHERE; };
  X1 /* Other.xcodeproj */ = {isa = PBXFileReference; lastKnownFileType = "wrapper.pb-project"; name = Other.xcodeproj; path = ../Other/Other.xcodeproj; sourceTree = "<group>"; };
  X2 /* Lib.xcodeproj */ = {isa = PBXFileReference; path = Lib.xcodeproj; sourceTree = "<group>"; };
  R1 = {isa = PBXGroup; children = (); sourceTree = "<group>"; };
})";

// Every object of kFileObjects is encoded and compared with its expected key comment and value. A
// file reference is commented with its name, else its path, so F2 reads "Info.plist" from its name
// and F3, with neither, gets no comment.
TEST(FileElementCodingTest, EntriesAreWrittenBackWithTheirKeysAndComments) {
  Objects objects(kFileObjects);
  expectEntries(
      objects,
      {
          {"F1",
           CommentedString("F1", "App.swift"),
           {{"isa", "PBXFileReference"},
            {"lastKnownFileType", "sourcecode.swift"},
            {"path", "App.swift"},
            {"sourceTree", "<group>"}}},
          // Every field written back as read, the comment too; the unknown key is dropped.
          {"F2",
           CommentedString("F2", "Info.plist"),
           {{"isa", "PBXFileReference"},
            {"comments", "kept on write"},
            {"explicitFileType", "text.plist.xml"},
            {"fileEncoding", "4"},
            {"includeInIndex", "0"},
            {"indentWidth", "2"},
            {"languageSpecificationIdentifier", "plist"},
            {"lineEnding", "0"},
            {"name", "Info.plist"},
            {"path", "App/Info.plist"},
            {"plistStructureDefinitionIdentifier", "com.apple.xcode.plist.structure-definition.iphone.info-plist"},
            {"sourceTree", "SOURCE_ROOT"},
            {"tabWidth", "8"},
            {"usesTabs", "1"},
            {"wrapsLines", "0"},
            {"xcLanguageSpecificationIdentifier", "xcode.lang.plist"}}},
          {"F3", CommentedString("F3"), {{"isa", "PBXFileReference"}, {"sourceTree", "<group>"}}},
          // Children commented with their name, else path; a missing child keeps its identifier.
          {"G1",
           CommentedString("G1", "Sources"),
           {{"isa", "PBXGroup"},
            {"children",
             PlistValue::Array{id("F1", "App.swift"), id("F2", "Info.plist"), id("MISSING"),
                               id("V1", "Main.storyboard"), id("VG1", "Other")}},
            {"path", "Sources"},
            {"sourceTree", "<group>"}}},
          {"G2",
           CommentedString("G2", "Named"),
           {{"isa", "PBXGroup"},
            {"children", PlistValue::Array{}},
            {"name", "Named"},
            {"path", "Folder"},
            {"sourceTree", "<group>"}}},
          {"G3", CommentedString("G3"), {{"isa", "PBXGroup"}, {"children", PlistValue::Array{}}, {"sourceTree", "MY_ROOT"}}},
          {"V1",
           CommentedString("V1", "Main.storyboard"),
           {{"isa", "PBXVariantGroup"},
            {"children", PlistValue::Array{id("B1", "Base"), id("E1", "en")}},
            {"name", "Main.storyboard"},
            {"sourceTree", "<group>"}}},
          // A version group is commented with the last part of its path, never its name.
          {"VG1",
           CommentedString("VG1", "Model.xcdatamodeld"),
           {{"isa", "XCVersionGroup"},
            {"children", PlistValue::Array{id("M1", "Model.xcdatamodel")}},
            {"currentVersion", id("M1", "Model.xcdatamodel")},
            {"name", "Other"},
            {"path", "Resources/Model.xcdatamodeld"},
            {"sourceTree", "<group>"},
            {"versionGroupType", "wrapper.xcdatamodel"}}},
          {"VG2",
           CommentedString("VG2"),
           {{"isa", "XCVersionGroup"},
            {"children", PlistValue::Array{}},
            {"currentVersion", id("GONE")},
            {"name", "NoPath"},
            {"sourceTree", "<group>"}}},
          {"VG3",
           CommentedString("VG3"),
           {{"isa", "XCVersionGroup"}, {"children", PlistValue::Array{}}, {"path", "//"}, {"sourceTree", "<group>"}}},
          {"P1",
           CommentedString("P1", "PBXContainerItemProxy"),
           {{"isa", "PBXContainerItemProxy"}, {"containerPortal", id("PROJECT", "Project object")}}},
          {"P2",
           CommentedString("P2", "PBXContainerItemProxy"),
           {{"isa", "PBXContainerItemProxy"},
            {"containerPortal", id("X1", "Other.xcodeproj")},
            {"proxyType", "2"},
            {"remoteGlobalIDString", "R1"},
            {"remoteInfo", "Other"}}},
          // A portal file without a name reads "Project object"; an unknown proxy type and a
          // remote identifier that names nothing are written back as read.
          {"P3",
           CommentedString("P3", "PBXContainerItemProxy"),
           {{"isa", "PBXContainerItemProxy"},
            {"containerPortal", id("X2", "Project object")},
            {"proxyType", "4"},
            {"remoteGlobalIDString", "NOWHERE"}}},
      });
}

// Each entry must come back byte for byte in Xcode's layout, which keeps file references on one
// line and spreads groups and proxies over several; MISSING keeps its place in G1's children and
// stays without comment.
TEST(FileElementCodingTest, XcodeLayoutRoundTrips) {
  expectRoundTrip({
      "\t\tF1 /* App.swift */ = {isa = PBXFileReference; lastKnownFileType = sourcecode.swift; path = App.swift; sourceTree = \"<group>\"; };\n",
      "\t\tF2 /* Info.plist */ = {isa = PBXFileReference; fileEncoding = 4; includeInIndex = 0; lastKnownFileType = text.plist.xml; name = Info.plist; path = App/Info.plist; sourceTree = SOURCE_ROOT; };\n",
      "\t\tF3 /* App.app */ = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };\n",
      "\t\tG1 /* Sources */ = {\n"
      "\t\t\tisa = PBXGroup;\n"
      "\t\t\tchildren = (\n"
      "\t\t\t\tF1 /* App.swift */,\n"
      "\t\t\t\tV1 /* Main.storyboard */,\n"
      "\t\t\t\tVG1 /* Model.xcdatamodeld */,\n"
      "\t\t\t\tMISSING,\n"
      "\t\t\t);\n"
      "\t\t\tpath = Sources;\n"
      "\t\t\tsourceTree = \"<group>\";\n"
      "\t\t};\n",
      "\t\tV1 /* Main.storyboard */ = {\n"
      "\t\t\tisa = PBXVariantGroup;\n"
      "\t\t\tchildren = (\n"
      "\t\t\t\tB1 /* Base */,\n"
      "\t\t\t);\n"
      "\t\t\tname = Main.storyboard;\n"
      "\t\t\tsourceTree = \"<group>\";\n"
      "\t\t};\n",
      "\t\tB1 /* Base */ = {isa = PBXFileReference; lastKnownFileType = file.storyboard; name = Base; path = Base.lproj/Main.storyboard; sourceTree = \"<group>\"; };\n",
      "\t\tVG1 /* Model.xcdatamodeld */ = {\n"
      "\t\t\tisa = XCVersionGroup;\n"
      "\t\t\tchildren = (\n"
      "\t\t\t\tM1 /* Model.xcdatamodel */,\n"
      "\t\t\t);\n"
      "\t\t\tcurrentVersion = M1 /* Model.xcdatamodel */;\n"
      "\t\t\tpath = Model.xcdatamodeld;\n"
      "\t\t\tsourceTree = \"<group>\";\n"
      "\t\t\tversionGroupType = wrapper.xcdatamodel;\n"
      "\t\t};\n",
      "\t\tM1 /* Model.xcdatamodel */ = {isa = PBXFileReference; lastKnownFileType = wrapper.xcdatamodel; path = Model.xcdatamodel; sourceTree = \"<group>\"; };\n",
      "\t\tP1 /* PBXContainerItemProxy */ = {\n"
      "\t\t\tisa = PBXContainerItemProxy;\n"
      "\t\t\tcontainerPortal = PROJECT /* Project object */;\n"
      "\t\t\tproxyType = 1;\n"
      "\t\t\tremoteGlobalIDString = T1;\n"
      "\t\t\tremoteInfo = AppClip;\n"
      "\t\t};\n",
  });
}

// Checks the decoded values behind the encoded text: numeric flags, resolved and unresolved
// references, custom source trees and the three proxy fields.
TEST(FileElementCodingTest, ReadValues) {
  Objects objects(kFileObjects);
  auto f2 = objects.get<PBXFileReference>("F2");
  EXPECT_EQ(f2->comments, "kept on write");
  // includeInIndex = 0 reads as false and usesTabs = 1 as true; F1 leaves the flag out, which
  // gives nullopt rather than a default.
  EXPECT_EQ(f2->includeInIndex, false);
  EXPECT_EQ(f2->usesTabs, true);
  EXPECT_EQ(objects.get<PBXFileReference>("F1")->includeInIndex, std::nullopt);
  EXPECT_EQ(objects.get<XCVersionGroup>("VG1")->currentVersion(), objects.get<PBXFileReference>("M1"));
  // VG2's currentVersion GONE names no object, so the accessor gives null instead of throwing.
  EXPECT_EQ(objects.get<XCVersionGroup>("VG2")->currentVersion(), nullptr);
  // MY_ROOT is no known tree text, so it is kept as a custom case.
  EXPECT_EQ(objects.get<PBXGroup>("G3")->sourceTree, PBXSourceTree::custom("MY_ROOT"));

  // Decoding links no parents; the main group's walk does (see the full-path tests).
  EXPECT_EQ(objects.get<PBXFileReference>("F1")->parent.lock(), nullptr);

  auto p3 = objects.get<PBXContainerItemProxy>("P3");
  // Proxy type 4 has no named case but is kept as its raw number, which is why P3 writes it back
  // as read.
  EXPECT_EQ(p3->proxyType, static_cast<PBXContainerItemProxy::ProxyType>(4));
  // NOWHERE names no object, so the remote identifier stays a plain string; P2's R1 resolves and
  // becomes an object.
  EXPECT_EQ(p3->remoteGlobalID(), PBXContainerItemProxy::RemoteGlobalID::string("NOWHERE"));
  EXPECT_EQ(p3->containerPortal(),
            PBXContainerItemProxy::ContainerPortal::fileReference(objects.get<PBXFileReference>("X2")));
  auto p2 = objects.get<PBXContainerItemProxy>("P2");
  EXPECT_EQ(p2->proxyType, PBXContainerItemProxy::ProxyType::reference);
  EXPECT_EQ(p2->remoteGlobalID(), PBXContainerItemProxy::RemoteGlobalID::object(objects.get<PBXGroup>("R1")));
  auto p1 = objects.get<PBXContainerItemProxy>("P1");
  // PROJECT is not among the decoded objects, so P1's portal falls into the unknownObject case
  // with no object. P1's missing remoteGlobalIDString reads as nullopt.
  EXPECT_EQ(p1->containerPortal().kind(), PBXContainerItemProxy::ContainerPortal::Case::unknownObject);
  EXPECT_EQ(p1->containerPortal().object(), nullptr);
  EXPECT_EQ(p1->remoteGlobalID(), std::nullopt);
}

// Each fragment breaks one field; the error kind and the key named in the description are checked.
// Flag values such as 2 and 7 are corrupted data, and a group decodes wrapsLines as well, since
// the group fragment fails on that key.
TEST(FileElementCodingTest, DecodingErrors) {
  struct Case {
    const char* fragment;
    DecodingError::Case kind;
    const char* key;
  };
  const Case cases[] = {
      {"{ A = {isa = PBXFileReference; includeInIndex = 2; }; }", DecodingError::Case::dataCorrupted, "includeInIndex"},
      {"{ A = {isa = PBXGroup; wrapsLines = 7; }; }", DecodingError::Case::dataCorrupted, "wrapsLines"},
      {"{ A = {isa = PBXGroup; children = C; }; }", DecodingError::Case::typeMismatch, "children"},
      {"{ A = {isa = PBXFileReference; name = (a); }; }", DecodingError::Case::typeMismatch, "name"},
      {"{ A = {isa = XCVersionGroup; currentVersion = (M); }; }", DecodingError::Case::typeMismatch, "currentVersion"},
      {"{ A = {isa = PBXContainerItemProxy; proxyType = 1; }; }", DecodingError::Case::keyNotFound, "containerPortal"},
  };
  for (const auto& [fragment, kind, key] : cases) {
    // Labels any failure with its fragment, since all cases share one test.
    SCOPED_TRACE(fragment);
    auto error = decodingErrorOf(fragment);
    EXPECT_EQ(error.kind(), kind);
    EXPECT_NE(error.description().find(key), std::string::npos) << error.description();
  }
}

// Equality compares fields, never identifiers: A and B are different objects with the same path
// and tree, and Z and Y name no objects at all.
TEST(FileElementEqualityTest, FieldsDecideNotIdentifiers) {
  Objects objects(R"({
    A = {isa = PBXFileReference; path = a.swift; sourceTree = "<group>"; };
    B = {isa = PBXFileReference; path = a.swift; sourceTree = "<group>"; };
    C = {isa = PBXFileReference; path = a.swift; sourceTree = "<group>"; comments = x; };
    D = {isa = PBXFileReference; path = a.swift; sourceTree = "<group>"; includeInIndex = 0; };
    G = {isa = PBXGroup; children = (A, Z); path = g; sourceTree = "<group>"; };
    H = {isa = PBXGroup; children = (A, Z); path = g; sourceTree = "<group>"; };
    V = {isa = XCVersionGroup; children = (A, Z); path = g; sourceTree = "<group>"; };
    W = {isa = PBXVariantGroup; children = (A, Z); path = g; sourceTree = "<group>"; };
    K = {isa = PBXGroup; children = (A, Y); path = g; sourceTree = "<group>"; };
  })");
  auto a = objects.get<PBXFileReference>("A");
  auto b = objects.get<PBXFileReference>("B");
  auto g = objects.get<PBXGroup>("G");
  auto v = objects.get<XCVersionGroup>("V");
  EXPECT_TRUE(*a == *b);
  EXPECT_FALSE(*a == *objects.get<PBXFileReference>("C"));  // comments take part
  // includeInIndex takes part as well; an unset flag differs from one set to 0.
  EXPECT_FALSE(*a == *objects.get<PBXFileReference>("D"));
  // Children compare by identifier, whether or not they resolve.
  EXPECT_TRUE(*g == *objects.get<PBXGroup>("H"));
  // K differs from G only in its second child identifier, Y instead of Z.
  EXPECT_FALSE(*g == *objects.get<PBXGroup>("K"));
  // A version group is a group, but a group is no version group.
  EXPECT_TRUE(*g == *v);
  EXPECT_FALSE(*v == *g);
  EXPECT_FALSE(*objects.get<PBXVariantGroup>("W") == *v);
  EXPECT_FALSE(*a == *g);

  // Parents compare by their own fields: equal parents are fine, different ones are not.
  b->parent = objects.get<PBXGroup>("H");
  // b now has H as its parent while a has none, so the two differ.
  EXPECT_FALSE(*a == *b);
  a->parent = g;
  // a's parent G and b's parent H are different objects with equal fields, so a and b are equal
  // again.
  EXPECT_TRUE(*a == *b);
  b->parent = objects.get<PBXGroup>("K");
  // K's children differ from G's, so the parents no longer match and neither do a and b.
  EXPECT_FALSE(*a == *b);
}

// Checks that a proxy made in code holds its portal and remote identifier as references, writes
// them back, rejects a portal that is neither a project nor a file reference, and compares by
// fields.
TEST(ContainerItemProxyTest, PortalAndRemoteIdentifier) {
  Objects objects(kFileObjects);
  using Proxy = PBXContainerItemProxy;
  auto other = objects.get<PBXFileReference>("X1");
  auto proxy = PBXObject::create<Proxy>(Proxy::ContainerPortal::fileReference(other),
                                        Proxy::RemoteGlobalID::string("ABC"), Proxy::ProxyType::nativeTarget, "App");
  // An object made with create gets an identifier that starts with TEMP_.
  EXPECT_TRUE(proxy->uuid().starts_with("TEMP_"));
  // The portal is stored as the file's reference, and the remote identifier as a string case,
  // below.
  EXPECT_EQ(proxy->containerPortalReference, other->reference());
  EXPECT_EQ(proxy->remoteGlobalIDReference, Proxy::RemoteGlobalIDReference::string("ABC"));
  EXPECT_EQ(proxy->remoteGlobalID(), Proxy::RemoteGlobalID::string("ABC"));

  auto group = objects.get<PBXGroup>("R1");
  // Assigning an object stores a reference to it, which is a different case from the string
  // holding the same identifier.
  proxy->setRemoteGlobalID(Proxy::RemoteGlobalID::object(group));
  EXPECT_EQ(proxy->remoteGlobalIDReference, Proxy::RemoteGlobalIDReference::reference(group->reference()));
  // A reference and a text of the same identifier are different things.
  EXPECT_NE(proxy->remoteGlobalIDReference, Proxy::RemoteGlobalIDReference::string("R1"));
  // With no remote identifier, encoding leaves remoteGlobalIDString out entirely; nativeTarget is
  // written as proxyType 1 and the portal is commented with X1's name.
  proxy->setRemoteGlobalID(std::nullopt);
  auto [key, value] = proxy->plistKeyAndValue(objects.proj, "P");
  EXPECT_EQ(value, (PlistValue{{"isa", "PBXContainerItemProxy"},
                               {"containerPortal", id("X1", "Other.xcodeproj")},
                               {"proxyType", "1"},
                               {"remoteInfo", "App"}}));

  // The portal must be a project or a file reference.
  try {
    // An unknownObject portal is rejected with invalid_argument, and the message names the case,
    // the object's type and its identifier.
    proxy->setContainerPortal(Proxy::ContainerPortal::unknownObject(group));
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()),
              "Container portal is mandatory field that has to be set to a known value instead of: "
              "unknownObject(PBXGroup R1)");
  }
  // The failed setter left the earlier portal in place.
  EXPECT_EQ(proxy->containerPortalReference, other->reference());
  // The same rule applies at creation, even when the unknown object is null.
  EXPECT_THROW(PBXObject::create<Proxy>(Proxy::ContainerPortal::unknownObject(nullptr)), std::invalid_argument);

  // Equality: fields, with the remote identifier by case and text.
  auto twin = PBXObject::create<Proxy>(Proxy::ContainerPortal::fileReference(other), std::nullopt,
                                       Proxy::ProxyType::nativeTarget, "App");
  // Both have the same portal, type and remote info and no remote identifier, so they are equal
  // even though their identifiers differ.
  EXPECT_TRUE(*proxy == *twin);
  twin->remoteGlobalIDReference = Proxy::RemoteGlobalIDReference::string("R1");
  proxy->remoteGlobalIDReference = Proxy::RemoteGlobalIDReference::reference(group->reference());
  // A string R1 and a reference to R1 are different cases, so the proxies now differ.
  EXPECT_FALSE(*proxy == *twin);
}

// The tree of a project: the main group (no path) holds Sources, an SDK group and loose files.
const char* const kTree = R"({
  PROJ = {isa = PBXProject; buildConfigurationList = CL; compatibilityVersion = "Xcode 14.0"; mainGroup = MAIN; targets = (); };
  MAIN = {isa = PBXGroup; children = (SRC, SDK, ABS, ABS0, ROOTF, BUILT, CUSTOM, NOTREE); sourceTree = "<group>"; };
  TWIN = {isa = PBXGroup; children = (SRC, SDK, ABS, ABS0, ROOTF, BUILT, CUSTOM, NOTREE); sourceTree = "<group>"; };
  SRC = {isa = PBXGroup; children = (APP, VAR, NOBASE, SUB); path = Sources; sourceTree = "<group>"; };
  APP = {isa = PBXFileReference; path = App.swift; sourceTree = "<group>"; };
  SUB = {isa = PBXGroup; children = (DEEP); name = Sub; sourceTree = "<group>"; };
  DEEP = {isa = PBXFileReference; path = Deep.swift; sourceTree = "<group>"; };
  VAR = {isa = PBXVariantGroup; children = (GONE, VEN, VBASE); name = Main.storyboard; sourceTree = "<group>"; };
  VBASE = {isa = PBXFileReference; name = Base; path = Base.lproj/Main.storyboard; sourceTree = "<group>"; };
  VEN = {isa = PBXFileReference; name = en; path = en.lproj/Main.strings; sourceTree = "<group>"; };
  NOBASE = {isa = PBXVariantGroup; children = (NEN); name = Loc.strings; sourceTree = "<group>"; };
  NEN = {isa = PBXFileReference; name = en; path = en.lproj/Loc.strings; sourceTree = "<group>"; };
  SDK = {isa = PBXGroup; children = (KIT); path = Frameworks; sourceTree = SDKROOT; };
  KIT = {isa = PBXFileReference; path = UIKit.framework; sourceTree = "<group>"; };
  ABS = {isa = PBXFileReference; path = /abs/file.txt; sourceTree = "<absolute>"; };
  ABS0 = {isa = PBXFileReference; sourceTree = "<absolute>"; };
  ROOTF = {isa = PBXFileReference; path = Config/Base.xcconfig; sourceTree = SOURCE_ROOT; };
  BUILT = {isa = PBXFileReference; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };
  CUSTOM = {isa = PBXFileReference; path = x; sourceTree = MY_ROOT; };
  NOTREE = {isa = PBXFileReference; path = y; };
  UNLISTED = {isa = PBXFileReference; path = u; sourceTree = "<group>"; };
  LOOSEVAR = {isa = PBXVariantGroup; children = (ONLYVAR); name = X; sourceTree = "<group>"; };
  ONLYVAR = {isa = PBXFileReference; path = v; sourceTree = "<group>"; };
  LOOP1 = {isa = PBXGroup; children = (LOOP2); path = a; sourceTree = "<group>"; };
  LOOP2 = {isa = PBXGroup; children = (LOOP1); path = b; sourceTree = "<group>"; };
})";

// A path, "" for none, or "!" and the error case.
struct FullPathCase {
  const char* identifier;
  const char* withoutLinks;  // found through the store's groups
  const char* withLinks;     // after the main group's walk set the parents
};

// Resolves the element against the source root /root and turns the outcome into text: the path, ""
// for nullopt, or "!" and the error case. For invalidGroupPath it also checks that the error
// carries that root and the element's own path field. A PBXObjectError other than orphaned becomes
// "!other".
std::string fullPathOutcome(const PBXFileElement& element) {
  try {
    auto path = element.fullPath(platform::FilePath("/root"));
    return path ? path->string() : "";
  } catch (const PBXProjError& error) {
    EXPECT_EQ(error.kind(), PBXProjError::Case::invalidGroupPath);
    EXPECT_EQ(error.sourceRoot(), platform::FilePath("/root"));
    EXPECT_EQ(error.elementPath(), element.path);
    return "!invalidGroupPath";
  } catch (const PBXObjectError& error) {
    return error.kind() == PBXObjectError::Case::orphaned ? "!orphaned" : "!other";
  }
}

// A group-relative element appends its path to its holder's full path, and a group without a path
// adds nothing. An absolute path is used as is and SOURCE_ROOT is joined to the root. SDKROOT,
// BUILT_PRODUCTS_DIR, a custom tree, a missing tree and an absolute element without a path all
// give no path.
TEST(FullPathTest, BySourceTreeAndHolder) {
  // Without links, a holder is found through the store's groups, and with links through the
  // parent. The two routes can differ: KIT's holder SDK has no full path, which leaves KIT without
  // one through the store but based on the root once linked. UNLISTED lies in no group, ONLYVAR's
  // variant group lies in no group, LOOP1 lies only in a cycle, and all of them fail both ways.
  const FullPathCase cases[] = {
      {"MAIN", "/root", "/root"},
      {"SRC", "/root/Sources", "/root/Sources"},
      {"APP", "/root/Sources/App.swift", "/root/Sources/App.swift"},
      {"SUB", "/root/Sources", "/root/Sources"},  // a group without path adds nothing
      {"DEEP", "/root/Sources/Deep.swift", "/root/Sources/Deep.swift"},
      // A variant group stands for its "Base" file; an unresolvable child is passed over.
      {"VAR", "/root/Sources/Base.lproj/Main.storyboard", "/root/Sources/Base.lproj/Main.storyboard"},
      {"NOBASE", "/root/Sources", "/root/Sources"},
      // Variant children lie beside the Base file, not below it; only a parent link finds them.
      {"VEN", "!invalidGroupPath", "/root/Sources/en.lproj/Main.strings"},
      {"NEN", "!invalidGroupPath", "/root/Sources/en.lproj/Loc.strings"},
      // A holder without a full path leaves the source root as base.
      {"SDK", "", ""},
      {"KIT", "", "/root/UIKit.framework"},
      {"ABS", "/abs/file.txt", "/abs/file.txt"},
      {"ABS0", "", ""},
      {"ROOTF", "/root/Config/Base.xcconfig", "/root/Config/Base.xcconfig"},
      {"BUILT", "", ""},
      {"CUSTOM", "", ""},
      {"NOTREE", "", ""},
      // Equal to the main group field by field, but not the main group.
      {"TWIN", "!invalidGroupPath", "!invalidGroupPath"},
      {"UNLISTED", "!invalidGroupPath", "!invalidGroupPath"},
      {"ONLYVAR", "!invalidGroupPath", "!invalidGroupPath"},
      {"LOOP1", "!invalidGroupPath", "!invalidGroupPath"},
  };
  Objects objects(kTree);
  // The first pass runs before any links exist and the second after the walk, whose links stay
  // set, so the passes must run in this order.
  for (bool linked : {false, true}) {
    if (linked) objects.get<PBXGroup>("MAIN")->assignParentToChildren();
    for (const auto& [identifier, withoutLinks, withLinks] : cases) {
      SCOPED_TRACE(std::string(identifier) + (linked ? " with parent links" : " without parent links"));
      EXPECT_EQ(fullPathOutcome(*objects.get<PBXFileElement>(identifier)), linked ? withLinks : withoutLinks);
    }
  }
  // The string form normalises the root, so "/root/x/.." acts as "/root"; an element with no full
  // path gives nullopt.
  EXPECT_EQ(objects.get<PBXFileElement>("APP")->fullPathString("/root/x/.."), "/root/Sources/App.swift");
  EXPECT_EQ(objects.get<PBXFileElement>("BUILT")->fullPathString("/root"), std::nullopt);

  // An element never added to a project.
  auto loose = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), "a", "a");
  // A group-relative element outside any project cannot look for its holder and is orphaned, while
  // an absolute one needs no holder and resolves without a store.
  EXPECT_EQ(fullPathOutcome(*loose), "!orphaned");
  EXPECT_EQ(PBXObject::create<PBXFileReference>(PBXSourceTree::absolute(), "a", "/a")->fullPath("/root"),
            platform::FilePath("/a"));
}

// The walk from the main group sets each resolvable child's parent to the group or variant group
// that lists it. It skips children such as GONE that resolve to nothing, and the main group itself
// keeps no parent.
TEST(ParentLinksTest, TheWalkLinksEveryResolvableChildOnce) {
  Objects objects(kTree);
  objects.get<PBXGroup>("MAIN")->assignParentToChildren();
  const std::pair<const char*, const char*> links[] = {
      {"SRC", "MAIN"}, {"APP", "SRC"}, {"SUB", "SRC"}, {"DEEP", "SUB"}, {"VEN", "VAR"}, {"KIT", "SDK"}, {"ABS", "MAIN"},
  };
  for (const auto& [child, parent] : links) {
    SCOPED_TRACE(child);
    // parent is held weakly; lock gives the holder as a shared pointer for comparison.
    EXPECT_EQ(objects.get<PBXFileElement>(child)->parent.lock(), objects.get<PBXFileElement>(parent));
  }
  EXPECT_EQ(objects.get<PBXGroup>("MAIN")->parent.lock(), nullptr);
  // A loop is walked once and ends.
  objects.get<PBXGroup>("LOOP1")->assignParentToChildren();
  // Starting from LOOP1, the walk links LOOP2 to LOOP1 and then LOOP1 back to LOOP2, and it
  // returns instead of going round again.
  EXPECT_EQ(objects.get<PBXGroup>("LOOP2")->parent.lock(), objects.get<PBXGroup>("LOOP1"));
  EXPECT_EQ(objects.get<PBXGroup>("LOOP1")->parent.lock(), objects.get<PBXGroup>("LOOP2"));
  // A file element that is no group has nothing to link.
  objects.get<PBXFileElement>("APP")->assignParentToChildren();
}

}  // namespace
}  // namespace tessel
