/*
 * Checks the default build settings against tables typed by hand into a golden old-style property
 * list. Project defaults must equal one golden table per variant. For target defaults, every
 * combination of optional variant, platform, product and Swift flag is compared with golden tables
 * merged in a fixed order. `Golden` parses the file once per test and looks up nested tables.
 * `merge` lets later tables overwrite keys, and `plist` wraps a table so whole tables compare in
 * one assertion.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/OldStylePropertyListReader.hpp"
#include "Tessel/Utils/BuildSettingsProvider.hpp"

namespace tessel {
namespace {

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;
using Variant = BuildSettingsProvider::Variant;
using Platform = BuildSettingsProvider::Platform;
using Product = BuildSettingsProvider::Product;

// The names in these three tables are the key spellings of the golden file; they serve as lookup
// keys and as trace labels.
const std::pair<const char*, Variant> kVariants[] = {
    {"all", Variant::all}, {"debug", Variant::debug}, {"release", Variant::release}};
const std::pair<const char*, Platform> kPlatforms[] = {
    {"iOS", Platform::iOS}, {"macOS", Platform::macOS}, {"tvOS", Platform::tvOS}, {"watchOS", Platform::watchOS}};
const std::pair<const char*, Product> kProducts[] = {{"framework", Product::framework},
                                                     {"staticLibrary", Product::staticLibrary},
                                                     {"dynamicLibrary", Product::dynamicLibrary},
                                                     {"application", Product::application},
                                                     {"bundle", Product::bundle},
                                                     {"appExtension", Product::appExtension},
                                                     {"watchExtension", Product::watchExtension},
                                                     {"unitTests", Product::unitTests},
                                                     {"uiTests", Product::uiTests}};

// The tables as typed by hand into the golden file.
class Golden {
 public:
  // Each test constructs its own `Golden`, so the file is read and parsed once per test.
  Golden()
      : root_(platform::readOldStylePropertyList(
            platform::FilePath(TESSEL_SOURCE_DIR "/tests/fixtures/DefaultBuildSettings.plist").read())) {}

  // The table under the keys; empty where the file has none.
  PlistDictionary table(std::initializer_list<const char*> keys) const {
    // Keys are followed level by level, and a missing key at any level gives an empty table, so a
    // combination the file does not list merges nothing.
    const PropertyList* value = &root_;
    for (const char* key : keys) {
      value = value->find(key);
      if (!value) return {};
    }
    // The value at the last key is dereferenced as a dictionary, so the file must hold a
    // dictionary there.
    return *value->dictionary();
  }

 private:
  PropertyList root_;
};

void merge(std::map<std::string, PropertyList>& into, const PlistDictionary& table) {
  // `insert_or_assign` replaces existing keys, so a table merged later wins over an earlier one
  // for the same setting.
  for (const auto& [key, value] : table) into.insert_or_assign(key, value);
}

PropertyList plist(const PlistDictionary& settings) { return PropertyList(settings); }

TEST(BuildSettingsProviderTest, ProjectTablesAreTheGoldenOnes) {
  const Golden golden;
  // The table sizes 43, 7 and 4 are pinned, so an emptied or truncated golden file cannot pass by
  // comparing empty with empty.
  const std::pair<Variant, std::pair<const char*, std::size_t>> cases[] = {{Variant::all, {"projectAll", 43}},
                                                                           {Variant::debug, {"projectDebug", 7}},
                                                                           {Variant::release, {"projectRelease", 4}}};
  for (const auto& [variant, table] : cases) {
    SCOPED_TRACE(table.first);
    auto settings = BuildSettingsProvider::projectDefault(variant);
    EXPECT_EQ(golden.table({table.first}).size(), table.second);
    EXPECT_EQ(plist(settings), plist(golden.table({table.first})));
  }
}

// Every combination of the target arguments, against the golden tables merged in order: platform,
// product, platform and product, then for Swift the variant, product, platform and product ones.
TEST(BuildSettingsProviderTest, TargetSettingsMergeTheGoldenTablesForEveryCombination) {
  const Golden golden;
  // A "none" entry stands for `std::nullopt`, giving each argument one extra value to try.
  std::vector<std::pair<const char*, std::optional<Variant>>> variants = {{"none", std::nullopt}};
  for (const auto& [name, value] : kVariants) variants.emplace_back(name, value);
  std::vector<std::pair<const char*, std::optional<Platform>>> platforms = {{"none", std::nullopt}};
  for (const auto& [name, value] : kPlatforms) platforms.emplace_back(name, value);
  std::vector<std::pair<const char*, std::optional<Product>>> products = {{"none", std::nullopt}};
  for (const auto& [name, value] : kProducts) products.emplace_back(name, value);
  const std::optional<bool> swifts[] = {std::nullopt, false, true};

  int combinations = 0;
  for (const auto& [variantName, variant] : variants) {
    for (const auto& [platformName, platform] : platforms) {
      for (const auto& [productName, product] : products) {
        for (auto swift : swifts) {
          SCOPED_TRACE(std::string(variantName) + " " + platformName + " " + productName + " swift " +
                       (swift ? (*swift ? "true" : "false") : "none"));
          std::map<std::string, PropertyList> expected;
          if (platform) merge(expected, golden.table({"targetByPlatform", platformName}));
          if (product) merge(expected, golden.table({"targetByProduct", productName}));
          if (platform && product)
            merge(expected, golden.table({"targetByPlatformAndProduct", platformName, productName}));
          // Swift tables apply only when the flag is true; false and none both add nothing.
          if (swift == true) {
            if (variant) merge(expected, golden.table({"swiftByVariant", variantName}));
            if (product) merge(expected, golden.table({"swiftByProduct", productName}));
            if (platform && product) {
              merge(expected, golden.table({"swiftByPlatformAndProduct", platformName, productName}));
            }
          }
          auto settings = BuildSettingsProvider::targetDefault(variant, platform, product, swift);
          EXPECT_EQ(plist(settings), plist(PlistDictionary(expected.begin(), expected.end())));
          ++combinations;
        }
      }
    }
  }
  // Counting the "none" entries, there are 4 variants, 5 platforms, 10 products and 3 Swift
  // values, giving 600 combinations; the count shows that no loop was skipped.
  EXPECT_EQ(combinations, 4 * 5 * 10 * 3);
}

// What the merge order decides, spelled out.
TEST(BuildSettingsProviderTest, LaterTablesWin) {
  struct Case {
    std::optional<Variant> variant;
    std::optional<Platform> platform;
    std::optional<Product> product;
    std::optional<bool> swift;
    const char* setting;
    std::optional<PropertyList> value;  // none: the setting is absent
  };
  const PropertyList frameworkRunPaths(
      PlistArray{"$(inherited)", "@executable_path/Frameworks", "@loader_path/Frameworks"});
  // Some cases pin which table wins. A macOS framework gets "" for the signing identity while
  // macOS alone gets "-", so the platform-and-product table overrides the platform table. Release
  // iOS with Swift gets "-Owholemodule" from the variant table. An iOS framework without Swift has
  // no optimization level at all.
  const Case cases[] = {
      {Variant::debug, Platform::iOS, Product::framework, true, "CODE_SIGN_IDENTITY", PropertyList("")},
      {Variant::debug, Platform::iOS, Product::framework, true, "DEFINES_MODULE", PropertyList("YES")},
      {Variant::debug, Platform::iOS, Product::framework, true, "LD_RUNPATH_SEARCH_PATHS", frameworkRunPaths},
      {Variant::debug, Platform::iOS, Product::framework, true, "SWIFT_COMPILATION_MODE", PropertyList("singlefile")},
      {Variant::debug, Platform::iOS, Product::framework, true, "TARGETED_DEVICE_FAMILY", PropertyList("1,2")},
      {std::nullopt, Platform::macOS, Product::framework, std::nullopt, "CODE_SIGN_IDENTITY", PropertyList("")},
      {std::nullopt, Platform::macOS, std::nullopt, std::nullopt, "CODE_SIGN_IDENTITY", PropertyList("-")},
      {Variant::release, Platform::iOS, std::nullopt, true, "DEFINES_MODULE", std::nullopt},
      {Variant::release, Platform::iOS, std::nullopt, true, "SWIFT_OPTIMIZATION_LEVEL", PropertyList("-Owholemodule")},
      {Variant::release, Platform::iOS, Product::framework, false, "SWIFT_OPTIMIZATION_LEVEL", std::nullopt},
      {Variant::all, Platform::watchOS, Product::application, true, "ALWAYS_EMBED_SWIFT_STANDARD_LIBRARIES",
       PropertyList("YES")},
      {Variant::all, Platform::watchOS, Product::application, true, "SKIP_INSTALL", PropertyList("YES")},
      {Variant::all, Platform::watchOS, Product::application, false, "ALWAYS_EMBED_SWIFT_STANDARD_LIBRARIES",
       std::nullopt},
      {std::nullopt, Platform::iOS, Product::dynamicLibrary, std::nullopt, "SKIP_INSTALL", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const PropertyList settings =
        plist(BuildSettingsProvider::targetDefault(c.variant, c.platform, c.product, c.swift));
    const PropertyList* value = settings.find(c.setting);
    // An absent setting is compared as `std::nullopt`, so a case can require that a key is
    // missing.
    EXPECT_EQ(value ? std::optional(*value) : std::nullopt, c.value);
  }
  // Without platform, product or variant no table applies, and a Swift flag alone adds nothing
  // because every Swift table is keyed by variant or product.
  EXPECT_TRUE(BuildSettingsProvider::targetDefault(std::nullopt, std::nullopt, std::nullopt, std::nullopt).empty());
  EXPECT_TRUE(BuildSettingsProvider::targetDefault(std::nullopt, std::nullopt, std::nullopt, true).empty());
}

}  // namespace
}  // namespace tessel
