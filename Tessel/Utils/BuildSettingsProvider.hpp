#pragma once

#include <optional>

#include "Platform/PropertyList.hpp"

namespace tessel {

// Default build settings for a new project or target, from fixed tables. Nothing is stored and no
// project is touched: callers put a result into a build configuration's settings.
class BuildSettingsProvider {
 public:
  enum class Variant { all, debug, release };
  enum class Platform { iOS, macOS, tvOS, watchOS };
  enum class Product {
    framework,
    staticLibrary,
    dynamicLibrary,
    application,
    bundle,
    appExtension,
    watchExtension,
    unitTests,
    uiTests,
  };

  // Setting names to texts or lists of texts, in name order.
  using BuildSettings = platform::PlistDictionary;

  // The project-level table of one variant alone: `debug` and `release` do not include the
  // settings of `all`, which a caller merges itself.
  static BuildSettings projectDefault(Variant variant);

  // The target-level settings for what is given: the platform's, the product's, the pair's, then
  // the Swift ones when `swift` is true, each table overriding the keys of those before it.
  // Nothing given gives no settings.
  static BuildSettings targetDefault(std::optional<Variant> variant, std::optional<Platform> platform,
                                     std::optional<Product> product, std::optional<bool> swift);
};

}  // namespace tessel
