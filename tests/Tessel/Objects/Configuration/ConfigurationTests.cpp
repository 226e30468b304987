/*
 * Tests for build configurations and configuration lists. They cover decoding project text into
 * objects, writing each entry back with its key comment, converting and merging build settings,
 * looking up and adding configurations, and equality. Most tests load the shared fixture text
 * through the Objects helper and fetch objects by identifier. They compare the encoded results
 * against expected dictionaries built with listEntry and configurationEntry. A list's key comment
 * depends on the object that owns it, so owner resolution is checked alongside encoding, and
 * objects made with PBXObject::create outside any store are used to check the orphaned errors.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "tests/Tessel/Objects/ObjectFixture.hpp"

namespace tessel {
namespace {

using namespace testing_objects;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

// Lists owned by the project, by targets of each kind, by two owners at once, and by nobody.
const char* const kConfigurations = R"pbx({
  PROJ = {isa = PBXProject; buildConfigurationList = LP /* Build configuration list for PBXProject "Demo" */; compatibilityVersion = "Xcode 14.0"; mainGroup = MAIN; name = Demo; targets = (T1, T5); };
  T1 = {isa = PBXNativeTarget; buildConfigurationList = LT; name = App; };
  T2 = {isa = PBXLegacyTarget; buildConfigurationList = LT; name = Legacy; };
  T3 = {isa = PBXAggregateTarget; buildConfigurationList = LA; name = All; };
  T4 = {isa = PBXLegacyTarget; buildConfigurationList = LL; name = Tool; };
  T5 = {isa = PBXNativeTarget; buildConfigurationList = LP; name = Shadow; };
  LP = {
    isa = XCConfigurationList;
    buildConfigurations = (
      CD /* Debug */,
      GONE,
    );
    defaultConfigurationIsVisible = 0;
    defaultConfigurationName = Release;
  };
  LT = {isa = XCConfigurationList; buildConfigurations = (CD /* Debug */, CR /* Release */); defaultConfigurationIsVisible = 1; };
  LA = {isa = XCConfigurationList; buildConfigurations = (); };
  LL = {isa = XCConfigurationList; buildConfigurations = (); };
  LN = {isa = XCConfigurationList; buildConfigurations = (); };
  CD /* Debug */ = {
    isa = XCBuildConfiguration;
    baseConfigurationReference = X1 /* Base.xcconfig */;
    buildSettings = {
      ALWAYS = YES;
      LIST = (
        "$(inherited)",
        "a b",
      );
      NESTED = {K = V; };
      ONE = 1;
    };
    name = Debug;
  };
  CR /* Release */ = {isa = XCBuildConfiguration; buildSettings = {}; name = Release; };
  CP = {isa = XCBuildConfiguration; baseConfigurationReference = X2 /* Config/Other.xcconfig */; buildSettings = {}; name = Profile; };
  CQ = {isa = XCBuildConfiguration; baseConfigurationReference = NOPE; buildSettings = {}; name = Lost; };
  X1 /* Base.xcconfig */ = {isa = PBXFileReference; lastKnownFileType = text.xcconfig; name = Base.xcconfig; path = Config/Base.xcconfig; sourceTree = "<group>"; };
  X2 /* Config/Other.xcconfig */ = {isa = PBXFileReference; path = Config/Other.xcconfig; sourceTree = "<group>"; };
})pbx";

// Builds the dictionary a configuration list is expected to encode to.
// defaultConfigurationIsVisible is compared as the text "0" or "1", and "0" is also what LA and LN
// must write although their input leaves the key out.
PlistValue listEntry(PlistValue configurations, const char* visible = "0") {
  return PlistValue{{"isa", "XCConfigurationList"},
                    {"buildConfigurations", std::move(configurations)},
                    {"defaultConfigurationIsVisible", visible}};
}

// Builds the expected dictionary of a build configuration; with the default settings argument it
// matches CR, whose input has an empty buildSettings.
PlistValue configurationEntry(const char* name, PlistValue settings = PlistValue()) {
  return PlistValue{{"isa", "XCBuildConfiguration"}, {"buildSettings", std::move(settings)}, {"name", name}};
}

// Every object of the fixture is encoded and compared with its expected key, comment included, and
// value; afterwards the resolved links behind those comments are checked directly.
TEST(ConfigurationCodingTest, EntriesAreWrittenBackWithTheirKeysAndComments) {
  Objects objects(kConfigurations);
  // Returns a copy of the entry with one more key set, for fields the two builders do not take,
  // such as defaultConfigurationName and baseConfigurationReference.
  auto with = [](PlistValue entry, const char* key, PlistValue value) {
    entry.set(key, std::move(value));
    return entry;
  };
  expectEntries(
      objects,
      {
          // An identifier that names no configuration is still written, without comment.
          {"LP", CommentedString("LP", "Build configuration list for PBXProject \"Demo\""),
           with(listEntry(PlistValue::Array{id("CD", "Debug"), id("GONE")}), "defaultConfigurationName", "Release")},
          // A native target wins over a legacy one naming the same list.
          {"LT", CommentedString("LT", "Build configuration list for PBXNativeTarget \"App\""),
           listEntry(PlistValue::Array{id("CD", "Debug"), id("CR", "Release")}, "1")},
          {"LA", CommentedString("LA", "Build configuration list for PBXAggregateTarget \"All\""),
           listEntry(PlistValue::Array{})},
          {"LL", CommentedString("LL", "Build configuration list for PBXLegacyTarget \"Tool\""),
           listEntry(PlistValue::Array{})},
          {"LN", CommentedString("LN"), listEntry(PlistValue::Array{})},
          {"CD", CommentedString("CD", "Debug"),
           with(configurationEntry("Debug", {{"ALWAYS", "YES"},
                                             {"LIST", texts({"$(inherited)", "a b"})},
                                             {"NESTED", PlistValue{{"K", "V"}}},
                                             {"ONE", "1"}}),
                "baseConfigurationReference", id("X1", "Base.xcconfig"))},
          {"CR", CommentedString("CR", "Release"), configurationEntry("Release")},
          {"CP", CommentedString("CP", "Profile"),
           with(configurationEntry("Profile"), "baseConfigurationReference", id("X2", "Config/Other.xcconfig"))},
          {"CQ", CommentedString("CQ", "Lost"), with(configurationEntry("Lost"), "baseConfigurationReference", id("NOPE"))},
      });

  // LP is named by both the project and the native target T5; the owner found is the project,
  // which matches the key comment expected above.
  auto lp = objects.get<XCConfigurationList>("LP");
  EXPECT_EQ(lp->objectWithConfigurationList(), objects.get<PBXObject>("PROJ"));
  // LN is named by no object, so it has no owner and its key is written without comment.
  EXPECT_EQ(objects.get<XCConfigurationList>("LN")->objectWithConfigurationList(), nullptr);
  // The resolved list skips GONE, which names no object, while the encoded entry above still
  // writes both identifiers.
  ASSERT_EQ(lp->buildConfigurations().size(), 1u);
  EXPECT_EQ(lp->buildConfigurations()[0], objects.get<XCBuildConfiguration>("CD"));
  EXPECT_EQ(objects.get<XCBuildConfiguration>("CD")->baseConfiguration(), objects.get<PBXFileReference>("X1"));
  // CQ's base reference NOPE resolves to nothing, so the accessor yields null instead of failing.
  EXPECT_EQ(objects.get<XCBuildConfiguration>("CQ")->baseConfiguration(), nullptr);
}

// Each entry is read and written again in Xcode's tab layout and must come out the same byte for
// byte, including a quoted setting key with brackets and an empty buildSettings spread over two
// lines.
TEST(ConfigurationCodingTest, XcodeLayoutRoundTrips) {
  // The owners, read so that the lists get their comments.
  const std::vector<std::string> owners = {
      "PROJ = {isa = PBXProject; buildConfigurationList = LP; compatibilityVersion = \"Xcode 14.0\"; mainGroup = MAIN; name = Demo; };\n",
      "T1 = {isa = PBXNativeTarget; buildConfigurationList = LT; name = App; };\n",
  };
  // The owner entries are passed separately so that LP and LT get their "Build configuration list
  // for" comments; without them the list keys would have no owner to name.
  expectRoundTrip({
      "\t\tLP /* Build configuration list for PBXProject \"Demo\" */ = {\n"
      "\t\t\tisa = XCConfigurationList;\n"
      "\t\t\tbuildConfigurations = (\n"
      "\t\t\t\tCD /* Debug */,\n"
      "\t\t\t);\n"
      "\t\t\tdefaultConfigurationIsVisible = 0;\n"
      "\t\t\tdefaultConfigurationName = Release;\n"
      "\t\t};\n",
      "\t\tLT /* Build configuration list for PBXNativeTarget \"App\" */ = {\n"
      "\t\t\tisa = XCConfigurationList;\n"
      "\t\t\tbuildConfigurations = (\n"
      "\t\t\t\tCR /* Release */,\n"
      "\t\t\t);\n"
      "\t\t\tdefaultConfigurationIsVisible = 0;\n"
      "\t\t};\n",
      "\t\tCD /* Debug */ = {\n"
      "\t\t\tisa = XCBuildConfiguration;\n"
      "\t\t\tbaseConfigurationReference = X1 /* Base.xcconfig */;\n"
      "\t\t\tbuildSettings = {\n"
      "\t\t\t\tCODE_SIGN_STYLE = Automatic;\n"
      "\t\t\t\tGCC_PREPROCESSOR_DEFINITIONS = (\n"
      "\t\t\t\t\t\"DEBUG=1\",\n"
      "\t\t\t\t\t\"$(inherited)\",\n"
      "\t\t\t\t);\n"
      "\t\t\t\tINFOPLIST_FILE = App/Info.plist;\n"
      "\t\t\t\t\"LD_RUNPATH_SEARCH_PATHS[sdk=macosx*]\" = \"$(inherited) @executable_path/../Frameworks\";\n"
      "\t\t\t\tSWIFT_VERSION = 5.0;\n"
      "\t\t\t};\n"
      "\t\t\tname = Debug;\n"
      "\t\t};\n",
      "\t\tCR /* Release */ = {\n"
      "\t\t\tisa = XCBuildConfiguration;\n"
      "\t\t\tbuildSettings = {\n"
      "\t\t\t};\n"
      "\t\t\tname = Release;\n"
      "\t\t};\n",
      "\t\tX1 /* Base.xcconfig */ = {isa = PBXFileReference; lastKnownFileType = text.xcconfig; path = Base.xcconfig; sourceTree = \"<group>\"; };\n",
      },
      owners);
}

// Build settings are written as text only: Booleans become YES or NO, numbers become their digits,
// dates and data are dropped, and the same rules apply inside arrays and nested dictionaries.
// Trace for MIXED: "a" stays, 2 becomes "2", the date is dropped and {k = false} becomes {k = NO},
// leaving three items. The remaining keys keep their input order.
TEST(ConfigurationCodingTest, SettingsOfAnyKindAreWrittenAsTexts) {
  Objects objects(kConfigurations);
  PlistDictionary settings = {
      {"FLAG", true},
      {"OFF", false},
      {"COUNT", 3},
      {"WHEN", platform::PlistDate{}},
      {"BYTES", platform::PlistData{1, 2}},
      {"MIXED", PlistArray{"a", 2, platform::PlistDate{}, PlistDictionary{{"k", false}}}},
  };
  // Created outside the store with no base configuration; encoding it against the fixture project
  // still gives its name as the key comment.
  auto configuration = PBXObject::create<XCBuildConfiguration>("Debug", nullptr, settings);
  auto [key, value] = configuration->plistKeyAndValue(objects.proj, "C");
  EXPECT_EQ(key, CommentedString("C", "Debug"));
  EXPECT_EQ(value, configurationEntry("Debug", {{"FLAG", "YES"},
                                                {"OFF", "NO"},
                                                {"COUNT", "3"},
                                                {"MIXED", PlistValue::Array{"a", "2", PlistValue{{"k", "NO"}}}}}));
}

// Each fragment misses or mistypes one required field; the error must have the expected kind and
// name the offending key in its description.
TEST(ConfigurationCodingTest, DecodingErrors) {
  struct Case {
    const char* fragment;
    DecodingError::Case kind;
    const char* key;
  };
  // defaultConfigurationIsVisible = 3 is reported as corrupted data, not as a type mismatch,
  // although a number is the expected kind of value.
  const Case cases[] = {
      {"{ A = {isa = XCBuildConfiguration; buildSettings = {}; }; }", DecodingError::Case::keyNotFound, "name"},
      {"{ A = {isa = XCBuildConfiguration; name = Debug; }; }", DecodingError::Case::keyNotFound, "buildSettings"},
      {"{ A = {isa = XCBuildConfiguration; buildSettings = x; name = Debug; }; }", DecodingError::Case::typeMismatch,
       "buildSettings"},
      {"{ A = {isa = XCConfigurationList; }; }", DecodingError::Case::keyNotFound, "buildConfigurations"},
      {"{ A = {isa = XCConfigurationList; buildConfigurations = (); defaultConfigurationIsVisible = 3; }; }",
       DecodingError::Case::dataCorrupted, "defaultConfigurationIsVisible"},
  };
  for (const auto& [fragment, kind, key] : cases) {
    // Labels any failure with its fragment, since all cases run inside one test.
    SCOPED_TRACE(fragment);
    auto error = decodingErrorOf(fragment);
    EXPECT_EQ(error.kind(), kind);
    EXPECT_NE(error.description().find(key), std::string::npos) << error.description();
  }
}

// One append scenario: the setting S before the call (nullopt for absent), the value appended, and
// S afterwards (nullopt when the call must leave it absent).
struct AppendCase {
  const char* label;
  std::optional<PropertyList> before;
  const char* value;
  std::optional<PropertyList> after;
};

// Appending treats a text setting as whitespace-separated words and an array setting as a list of
// texts. An absent setting becomes "$(inherited)" followed by the value, unless the value is
// "$(inherited)" or empty. A text that already holds the value as a whole word or run of words is
// kept with its own spacing; otherwise a space and the value are added, so "ab" plus "a" gives "ab
// a". An array gains the value once and loses its repeats, while mixed arrays, numbers, Booleans
// and dictionaries stay untouched.
TEST(BuildConfigurationTest, AppendMergesAValueIntoASetting) {
  const AppendCase cases[] = {
      {"absent", std::nullopt, "$(LOCAL_LIBRARY_DIR)/Frameworks",
       PropertyList("$(inherited) $(LOCAL_LIBRARY_DIR)/Frameworks")},
      {"absent, inherited", std::nullopt, "$(inherited)", std::nullopt},
      {"absent, empty", std::nullopt, "", std::nullopt},
      {"same text", PropertyList("a"), "a", PropertyList("a")},
      {"other text", PropertyList("a"), "b", PropertyList("a b")},
      {"one word of it", PropertyList("a  b\tc"), "b", PropertyList("a  b\tc")},
      {"a run of its words", PropertyList("a b c"), "b c", PropertyList("a b c")},
      {"only a part of a word", PropertyList("ab"), "a", PropertyList("ab a")},
      {"empty value", PropertyList("a"), "", PropertyList("a")},
      {"array holding it", PropertyList(PlistArray{"x", "y"}), "x", PropertyList(PlistArray{"x", "y"})},
      {"array", PropertyList(PlistArray{"x", "y"}), "z", PropertyList(PlistArray{"x", "y", "z"})},
      {"array with a repeat", PropertyList(PlistArray{"x", "y", "x"}), "z", PropertyList(PlistArray{"x", "y", "z"})},
      {"mixed array", PropertyList(PlistArray{"x", 1}), "z", PropertyList(PlistArray{"x", 1})},
      {"number", PropertyList(1), "z", PropertyList(1)},
      {"Boolean", PropertyList(true), "z", PropertyList(true)},
      {"dictionary", PropertyList(PlistDictionary{{"k", "v"}}), "z", PropertyList(PlistDictionary{{"k", "v"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // OTHER must come through unchanged, which shows that append touches only the named setting.
    PlistDictionary settings = {{"OTHER", "o"}};
    if (c.before) settings.emplace_back("S", *c.before);
    auto configuration = PBXObject::create<XCBuildConfiguration>("Debug", nullptr, settings);
    configuration->append("S", c.value);
    PlistDictionary expected = {{"OTHER", "o"}};
    if (c.after) expected.emplace_back("S", *c.after);
    // Compared as whole property lists, so both the key order and the absence of S count.
    EXPECT_TRUE(PropertyList(configuration->buildSettings) == PropertyList(expected));
  }

  // Appending twice does not repeat the value.
  auto configuration = PBXObject::create<XCBuildConfiguration>("Debug");
  // The first call creates the setting with "$(inherited)" in front; the second finds the value as
  // a word and adds nothing.
  configuration->append("LD_RUNPATH_SEARCH_PATHS", "@executable_path/Frameworks");
  configuration->append("LD_RUNPATH_SEARCH_PATHS", "@executable_path/Frameworks");
  EXPECT_TRUE(PropertyList(configuration->buildSettings) ==
              PropertyList(PlistDictionary{{"LD_RUNPATH_SEARCH_PATHS", "$(inherited) @executable_path/Frameworks"}}));
}

// Configurations are looked up by exact, case-sensitive name. addDefaultConfigurations makes a new
// Debug and Release even when the list already has configurations of those names.
TEST(ConfigurationListTest, LookupAndDefaultConfigurations) {
  Objects objects(kConfigurations);
  auto lt = objects.get<XCConfigurationList>("LT");
  EXPECT_EQ(lt->configuration("Debug"), objects.get<XCBuildConfiguration>("CD"));
  EXPECT_EQ(lt->configuration("debug"), nullptr);

  // The new configurations have empty settings and no base, are registered in the store under
  // their identifiers, and have their references appended after the existing ones.
  auto made = lt->addDefaultConfigurations();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->name, "Debug");
  EXPECT_EQ(made[1]->name, "Release");
  for (const auto& configuration : made) {
    EXPECT_TRUE(configuration->buildSettings.empty());
    EXPECT_EQ(configuration->baseConfigurationReference, nullptr);
    EXPECT_EQ(objects.store->buildConfigurations().find(configuration->uuid()), configuration);
  }
  std::vector<std::string> identifiers;
  for (const auto& reference : lt->buildConfigurationReferences) identifiers.emplace_back(reference->value());
  EXPECT_EQ(identifiers, (std::vector<std::string>{"CD", "CR", std::string(made[0]->uuid()), std::string(made[1]->uuid())}));
  // Lookup returns the first configuration of that name, so the older CD still wins over the new
  // Debug.
  EXPECT_EQ(lt->configuration("Debug"), objects.get<XCBuildConfiguration>("CD"));

  // References that do not resolve are dropped.
  auto lp = objects.get<XCConfigurationList>("LP");
  // Adding also rewrites the references. GONE resolves to nothing and is dropped, which leaves CD
  // and the two new configurations.
  lp->addDefaultConfigurations();
  EXPECT_EQ(lp->buildConfigurationReferences.size(), 3u);
  EXPECT_EQ(lp->buildConfigurationReferences[0]->value(), "CD");
}

// A list that was never added to a store can still return the configurations it holds directly.
// Each call that needs the store, to find its owner or to register new objects, throws an orphaned
// error.
TEST(ConfigurationListTest, AListInNoStoreHasNoOwner) {
  auto debug = PBXObject::create<XCBuildConfiguration>("Debug");
  auto list = PBXObject::create<XCConfigurationList>(std::vector{debug}, "Debug");
  EXPECT_EQ(list->buildConfigurations(), std::vector{debug});
  PBXProj proj;
  // Runs the call and reports whether it threw an orphaned PBXObjectError naming this list's type
  // and identifier; a call that throws nothing counts as false.
  auto orphaned = [&](auto&& call) {
    try {
      call();
    } catch (const PBXObjectError& error) {
      EXPECT_EQ(error.type(), "XCConfigurationList");
      EXPECT_EQ(error.reference(), list->uuid());
      return error.kind() == PBXObjectError::Case::orphaned;
    }
    return false;
  };
  EXPECT_TRUE(orphaned([&] { list->objectWithConfigurationList(); }));
  EXPECT_TRUE(orphaned([&] { list->plistKeyAndValue(proj, std::string(list->uuid())); }));
  EXPECT_TRUE(orphaned([&] { list->addDefaultConfigurations(); }));
  // The failed addDefaultConfigurations left the references as they were, without a partial
  // addition.
  EXPECT_EQ(list->buildConfigurationReferences.size(), 1u);
}

// Equality compares fields, never identifiers or owners.
TEST(ConfigurationEqualityTest, FieldsDecide) {
  Objects objects(kConfigurations);
  auto debug = objects.get<XCBuildConfiguration>("CD");
  auto same = PBXObject::create<XCBuildConfiguration>("Debug", objects.get<PBXFileReference>("X1"),
                                                      debug->buildSettings);
  // same is a separate object, yet it equals CD because its name, base and settings all match.
  EXPECT_TRUE(*debug == *same);
  same->buildSettings.emplace_back("EXTRA", "x");
  EXPECT_FALSE(*debug == *same);

  auto text = PBXObject::create<XCBuildConfiguration>("A", nullptr, PlistDictionary{{"K", "1"}});
  auto number = PBXObject::create<XCBuildConfiguration>("A", nullptr, PlistDictionary{{"K", 1}});
  auto real = PBXObject::create<XCBuildConfiguration>("A", nullptr, PlistDictionary{{"K", 1.0}});
  // The text "1" and the integer 1 are different setting values, while the integer 1 and the real
  // 1.0 compare equal.
  EXPECT_FALSE(*text == *number);
  EXPECT_TRUE(*number == *real);

  // Assigning no base configuration clears it.
  same->setBaseConfiguration(nullptr);
  EXPECT_EQ(same->baseConfigurationReference, nullptr);
  // Assigning a file stores a reference whose value is that file's identifier.
  same->setBaseConfiguration(objects.get<PBXFileReference>("X2"));
  EXPECT_EQ(same->baseConfigurationReference->value(), "X2");

  auto la = objects.get<XCConfigurationList>("LA");
  // LA is owned by a target and LN by nothing, yet both have no configurations and no visibility
  // key, so they are equal; an object of another type never is.
  EXPECT_TRUE(*la == *objects.get<XCConfigurationList>("LN"));
  EXPECT_FALSE(*la == *objects.get<XCConfigurationList>("LT"));
  EXPECT_FALSE(*la == *debug);
}

}  // namespace
}  // namespace tessel
