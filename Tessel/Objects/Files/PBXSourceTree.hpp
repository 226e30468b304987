#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

// What a file element's path is relative to, as the key "sourceTree" writes it.
class PBXSourceTree {
 public:
  enum class Case : std::uint8_t { none, absolute, group, sourceRoot, buildProductsDir, sdkRoot, developerDir, custom };

  static PBXSourceTree none() { return PBXSourceTree(Case::none); }
  static PBXSourceTree absolute() { return PBXSourceTree(Case::absolute); }
  static PBXSourceTree group() { return PBXSourceTree(Case::group); }
  static PBXSourceTree sourceRoot() { return PBXSourceTree(Case::sourceRoot); }
  static PBXSourceTree buildProductsDir() { return PBXSourceTree(Case::buildProductsDir); }
  static PBXSourceTree sdkRoot() { return PBXSourceTree(Case::sdkRoot); }
  static PBXSourceTree developerDir() { return PBXSourceTree(Case::developerDir); }
  static PBXSourceTree custom(std::string text) { return PBXSourceTree(Case::custom, std::move(text)); }

  // The plain case whose text equals the value exactly (case-sensitive); any other text is a
  // custom tree carrying it.
  explicit PBXSourceTree(std::string_view value);

  Case kind() const { return kind_; }
  // The text the file holds: "<group>", "SOURCE_ROOT", ..., or a custom tree's own text.
  std::string description() const;
  PlistValue plist() const { return PlistValue(description()); }

  // A custom tree never equals a plain one, even when both write the same text.
  bool operator==(const PBXSourceTree& other) const = default;

 private:
  explicit PBXSourceTree(Case kind, std::string text = {}) : kind_(kind), text_(std::move(text)) {}

  Case kind_;
  std::string text_;  // custom trees only
};

}  // namespace tessel
