/*
 * Builds default build-setting tables for projects and targets. Each private function returns one
 * fixed table for a single factor (variant, platform, product) or for a pair of them. The public
 * methods merge the relevant tables in a fixed order into a std::map, so a later table overrides
 * the keys set by an earlier one. The result is then copied into a PlistDictionary in key order.
 * projectDefault takes exactly one variant table, while targetDefault stacks the platform, product
 * and pair tables, plus the Swift tables when Swift is asked for.
 */
#include "Tessel/Utils/BuildSettingsProvider.hpp"

#include <map>
#include <string>

namespace tessel {

namespace {

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;
using Variant = BuildSettingsProvider::Variant;
using Platform = BuildSettingsProvider::Platform;
using Product = BuildSettingsProvider::Product;

// Merged settings: a later table replaces the values of keys an earlier one set.
using Merged = std::map<std::string, PropertyList>;

void merge(Merged& into, const PlistDictionary& table) {
  // insert_or_assign lets the later table win. For example, an iOS framework first gets
  // CODE_SIGN_IDENTITY "iPhone Developer" from the platform table, then "" from the product table.
  for (const auto& [key, value] : table) into.insert_or_assign(key, value);
}

// std::map iterates in key order, so the result is sorted by key whatever order the tables listed
// their keys in.
PlistDictionary ordered(const Merged& settings) { return PlistDictionary(settings.begin(), settings.end()); }

// projectDefault returns this table alone for Variant::all. The debug and release tables are
// separate results and are not merged onto it here.
PlistDictionary projectAll() {
  return {
      {"ALWAYS_SEARCH_USER_PATHS", "NO"},
      {"CLANG_ANALYZER_LOCALIZABILITY_NONLOCALIZED", "YES"},
      {"CLANG_ANALYZER_NONNULL", "YES"},
      {"CLANG_ANALYZER_NUMBER_OBJECT_CONVERSION", "YES_AGGRESSIVE"},
      {"CLANG_CXX_LANGUAGE_STANDARD", "gnu++14"},
      {"CLANG_CXX_LIBRARY", "libc++"},
      {"CLANG_ENABLE_MODULES", "YES"},
      {"CLANG_ENABLE_OBJC_ARC", "YES"},
      {"CLANG_ENABLE_OBJC_WEAK", "YES"},
      {"CLANG_WARN__DUPLICATE_METHOD_MATCH", "YES"},
      {"CLANG_WARN_BLOCK_CAPTURE_AUTORELEASING", "YES"},
      {"CLANG_WARN_BOOL_CONVERSION", "YES"},
      {"CLANG_WARN_COMMA", "YES"},
      {"CLANG_WARN_CONSTANT_CONVERSION", "YES"},
      {"CLANG_WARN_DEPRECATED_OBJC_IMPLEMENTATIONS", "YES"},
      {"CLANG_WARN_DIRECT_OBJC_ISA_USAGE", "YES_ERROR"},
      {"CLANG_WARN_DOCUMENTATION_COMMENTS", "YES"},
      {"CLANG_WARN_EMPTY_BODY", "YES"},
      {"CLANG_WARN_ENUM_CONVERSION", "YES"},
      {"CLANG_WARN_INFINITE_RECURSION", "YES"},
      {"CLANG_WARN_INT_CONVERSION", "YES"},
      {"CLANG_WARN_NON_LITERAL_NULL_CONVERSION", "YES"},
      {"CLANG_WARN_OBJC_IMPLICIT_RETAIN_SELF", "YES"},
      {"CLANG_WARN_OBJC_LITERAL_CONVERSION", "YES"},
      {"CLANG_WARN_OBJC_ROOT_CLASS", "YES_ERROR"},
      {"CLANG_WARN_QUOTED_INCLUDE_IN_FRAMEWORK_HEADER", "YES"},
      {"CLANG_WARN_RANGE_LOOP_ANALYSIS", "YES"},
      {"CLANG_WARN_STRICT_PROTOTYPES", "YES"},
      {"CLANG_WARN_SUSPICIOUS_MOVE", "YES"},
      {"CLANG_WARN_UNGUARDED_AVAILABILITY", "YES_AGGRESSIVE"},
      {"CLANG_WARN_UNREACHABLE_CODE", "YES"},
      {"COPY_PHASE_STRIP", "NO"},
      {"DEAD_CODE_STRIPPING", "YES"},
      {"ENABLE_STRICT_OBJC_MSGSEND", "YES"},
      {"GCC_C_LANGUAGE_STANDARD", "gnu11"},
      {"GCC_NO_COMMON_BLOCKS", "YES"},
      {"GCC_WARN_64_TO_32_BIT_CONVERSION", "YES"},
      {"GCC_WARN_ABOUT_RETURN_TYPE", "YES_ERROR"},
      {"GCC_WARN_UNDECLARED_SELECTOR", "YES"},
      {"GCC_WARN_UNINITIALIZED_AUTOS", "YES_AGGRESSIVE"},
      {"GCC_WARN_UNUSED_FUNCTION", "YES"},
      {"GCC_WARN_UNUSED_VARIABLE", "YES"},
      {"PRODUCT_NAME", "$(TARGET_NAME)"},
  };
}

PlistDictionary projectDebug() {
  return {
      {"DEBUG_INFORMATION_FORMAT", "dwarf"},
      {"ENABLE_TESTABILITY", "YES"},
      {"GCC_DYNAMIC_NO_PIC", "NO"},
      {"GCC_OPTIMIZATION_LEVEL", "0"},
      {"GCC_PREPROCESSOR_DEFINITIONS", PlistArray{"DEBUG=1", "$(inherited)"}},
      {"MTL_ENABLE_DEBUG_INFO", "YES"},
      {"ONLY_ACTIVE_ARCH", "YES"},
  };
}

PlistDictionary projectRelease() {
  return {
      {"DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym"},
      {"ENABLE_NS_ASSERTIONS", "NO"},
      {"MTL_ENABLE_DEBUG_INFO", "NO"},
      {"VALIDATE_PRODUCT", "YES"},
  };
}

PlistDictionary targetSettings(Platform platform) {
  switch (platform) {
    case Platform::iOS:
      return {{"SDKROOT", "iphoneos"}, {"CODE_SIGN_IDENTITY", "iPhone Developer"}, {"TARGETED_DEVICE_FAMILY", "1,2"}};
    case Platform::macOS: return {{"SDKROOT", "macosx"}, {"CODE_SIGN_IDENTITY", "-"}};
    case Platform::tvOS: return {{"SDKROOT", "appletvos"}, {"TARGETED_DEVICE_FAMILY", "3"}};
    case Platform::watchOS: return {{"SDKROOT", "watchos"}, {"TARGETED_DEVICE_FAMILY", "4"}};
  }
  // Reached only for a Platform value outside the listed enumerators, which then gets no settings.
  return {};
}

PlistDictionary targetSettings(Product product) {
  switch (product) {
    case Product::framework:
      return {
          {"CODE_SIGN_IDENTITY", ""},
          {"CURRENT_PROJECT_VERSION", "1"},
          {"DEFINES_MODULE", "YES"},
          {"DYLIB_COMPATIBILITY_VERSION", "1"},
          {"DYLIB_CURRENT_VERSION", "1"},
          {"DYLIB_INSTALL_NAME_BASE", "@rpath"},
          {"INSTALL_PATH", "$(LOCAL_LIBRARY_DIR)/Frameworks"},
          {"PRODUCT_NAME", "$(TARGET_NAME:c99extidentifier)"},
          {"SKIP_INSTALL", "YES"},
          {"VERSION_INFO_PREFIX", ""},
          {"VERSIONING_SYSTEM", "apple-generic"},
      };
    case Product::application: return {{"ASSETCATALOG_COMPILER_APPICON_NAME", "AppIcon"}, {"ENABLE_PREVIEWS", "YES"}};
    case Product::bundle: return {{"WRAPPER_EXTENSION", "bundle"}, {"SKIP_INSTALL", "YES"}};
    // Covers the products that have no settings of their own apart from a platform, such as
    // staticLibrary.
    default: return {};
  }
}

// Run paths are always lists, also where there is one folder besides the inherited ones.
PropertyList runPaths(std::initializer_list<const char*> folders) {
  // "$(inherited)" always comes first. For example, runPaths({"@executable_path/Frameworks"})
  // gives ["$(inherited)", "@executable_path/Frameworks"].
  PlistArray paths{"$(inherited)"};
  for (const char* folder : folders) paths.emplace_back(folder);
  return PropertyList(std::move(paths));
}

// Settings that depend on the platform and the product together. They are merged last, so they
// override both single tables. For example, a macOS framework keeps CODE_SIGN_IDENTITY "" from the
// product table and adds FRAMEWORK_VERSION "A".
PlistDictionary targetSettings(Platform platform, Product product) {
  const bool macOS = platform == Platform::macOS;
  const bool watchOS = platform == Platform::watchOS;
  const bool iOSOrTvOS = platform == Platform::iOS || platform == Platform::tvOS;
  switch (product) {
    case Product::framework:
      if (macOS) {
        return {
            {"COMBINE_HIDPI_IMAGES", "YES"},
            {"FRAMEWORK_VERSION", "A"},
            {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/../Frameworks", "@loader_path/../Frameworks"})}};
      }
      if (watchOS) {
        return {{"APPLICATION_EXTENSION_API_ONLY", "YES"},
                {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@loader_path/Frameworks"})}};
      }
      // iOS and tvOS frameworks share these run paths, which lack the "../" that macOS needs.
      return {{"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@loader_path/Frameworks"})}};
    case Product::staticLibrary:
      if (macOS) return {{"EXECUTABLE_PREFIX", "lib"}, {"SKIP_INSTALL", "YES"}};
      // Static libraries outside macOS link with -ObjC and get no "lib" prefix.
      return {{"OTHER_LDFLAGS", "-ObjC"}, {"SKIP_INSTALL", "YES"}};
    case Product::dynamicLibrary:
      // Only macOS dynamic libraries get settings; on other platforms the product table alone
      // applies.
      if (!macOS) return {};
      return {{"DYLIB_COMPATIBILITY_VERSION", "1"},
              {"DYLIB_CURRENT_VERSION", "1"},
              {"EXECUTABLE_PREFIX", "lib"},
              {"SKIP_INSTALL", "YES"}};
    case Product::application:
      switch (platform) {
        case Platform::iOS: return {{"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks"})}};
        case Platform::tvOS:
          return {{"ASSETCATALOG_COMPILER_APPICON_NAME", "App Icon & Top Shelf Image"},
                  {"ASSETCATALOG_COMPILER_LAUNCHIMAGE_NAME", "LaunchImage"},
                  {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks"})}};
        case Platform::watchOS:
          return {{"SKIP_INSTALL", "YES"}, {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks"})}};
        case Platform::macOS:
          return {{"COMBINE_HIDPI_IMAGES", "YES"},
                  {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/../Frameworks"})}};
      }
      // Reached only for a Platform value outside the four cases above.
      return {};
    case Product::bundle:
      // Bundles outside macOS keep only the product-table settings, WRAPPER_EXTENSION and
      // SKIP_INSTALL.
      if (!macOS) return {};
      return {{"COMBINE_HIDPI_IMAGES", "YES"}, {"INSTALL_PATH", "$(LOCAL_LIBRARY_DIR)/Bundles"}};
    case Product::appExtension:
      if (macOS) {
        return {{"LD_RUNPATH_SEARCH_PATHS",
                 runPaths({"@executable_path/../Frameworks", "@executable_path/../../../../Frameworks"})}};
      }
      if (watchOS) {
        return {
            {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@executable_path/../../Frameworks",
                                                  "@executable_path/../../../../Frameworks"})}};
      }
      // iOS and tvOS app extensions look two folders up, where watchOS also looks four up.
      return {
          {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@executable_path/../../Frameworks"})}};
    case Product::watchExtension:
      // A watch extension on any other platform gets no pair settings.
      if (!watchOS) return {};
      return {
          {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@executable_path/../../Frameworks"})}};
    case Product::unitTests:
    // Unit and UI tests share their settings. On watchOS they get none.
    case Product::uiTests:
      if (macOS) {
        return {
            {"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/../Frameworks", "@loader_path/../Frameworks"})}};
      }
      if (iOSOrTvOS) {
        return {{"LD_RUNPATH_SEARCH_PATHS", runPaths({"@executable_path/Frameworks", "@loader_path/Frameworks"})}};
      }
      return {};
  }
  return {};
}

PlistDictionary targetSwiftSettings(Variant variant) {
  switch (variant) {
    // Variant::all has no Swift settings, so targetDefault adds nothing for it.
    case Variant::all: return {};
    case Variant::debug:
      return {{"SWIFT_OPTIMIZATION_LEVEL", "-Onone"},
              {"SWIFT_ACTIVE_COMPILATION_CONDITIONS", "DEBUG"},
              {"SWIFT_COMPILATION_MODE", "singlefile"}};
    case Variant::release:
      return {{"SWIFT_OPTIMIZATION_LEVEL", "-Owholemodule"}, {"SWIFT_COMPILATION_MODE", "wholemodule"}};
  }
  return {};
}

PlistDictionary targetSwiftSettings(Product product) {
  if (product == Product::framework) return {{"DEFINES_MODULE", "YES"}};
  return {};
}

PlistDictionary targetSwiftSettings(Platform platform, Product product) {
  // Only watchOS applications embed the Swift standard libraries.
  if (platform == Platform::watchOS && product == Product::application) {
    return {{"ALWAYS_EMBED_SWIFT_STANDARD_LIBRARIES", "YES"}};
  }
  return {};
}

}  // namespace

BuildSettingsProvider::BuildSettings BuildSettingsProvider::projectDefault(Variant variant) {
  // Merging one table into an empty map only sorts its keys.
  Merged settings;
  switch (variant) {
    case Variant::all: merge(settings, projectAll()); break;
    case Variant::debug: merge(settings, projectDebug()); break;
    case Variant::release: merge(settings, projectRelease()); break;
  }
  return ordered(settings);
}

BuildSettingsProvider::BuildSettings BuildSettingsProvider::targetDefault(std::optional<Variant> variant,
                                                                          std::optional<Platform> platform,
                                                                          std::optional<Product> product,
                                                                          std::optional<bool> swift) {
  Merged settings;
  // The order of these merges decides conflicts: platform first, then product, then the pair, each
  // overriding the one before.
  if (platform) merge(settings, targetSettings(*platform));
  if (product) merge(settings, targetSettings(*product));
  if (platform && product) merge(settings, targetSettings(*platform, *product));
  // No platform has settings of its own per variant, so the variant matters only for Swift.
  if (swift.value_or(false)) {
    // For example, with Variant::debug and a framework, SWIFT_OPTIMIZATION_LEVEL "-Onone" is
    // added, and DEFINES_MODULE "YES" is set again to the value the product table already gave it.
    if (variant) merge(settings, targetSwiftSettings(*variant));
    if (product) merge(settings, targetSwiftSettings(*product));
    if (platform && product) merge(settings, targetSwiftSettings(*platform, *product));
  }
  return ordered(settings);
}

}  // namespace tessel
