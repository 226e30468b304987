#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

// A scheme-management file (`xcschememanagement.plist`) is missing.
class XCSchemeManagementError final : public ErrorEnumeration<XCSchemeManagementError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCSchemeManagementError";
  enum class Case { notFound };

  static XCSchemeManagementError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }
  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;
  // The description names the file, which is what a user needs.
  std::string localizedDescription() const override { return description(); }

  bool operator==(const XCSchemeManagementError& other) const { return sameCaseAndPayload(other); }

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

// A user's scheme-management file (`xcuserdata/<user>.xcuserdatad/xcschemes/
// xcschememanagement.plist`): per scheme, its place in the scheme menu and whether it is shown, and
// the targets for which Xcode should not make schemes on its own.
//
// In the file a shared scheme's entry is keyed by its name followed by `kSharedMarker`; reading
// turns the marker into `shared`, writing turns `shared` back into the marker.
class XCSchemeManagement : public Writable {
 public:
  static constexpr std::string_view kSharedMarker = "_^#shared#^_";

  // One entry of "SchemeUserState".
  struct UserStateScheme {
    std::string name{};                      // the entry's key, less the marker
    bool shared = false;                     // the marker in the key
    std::optional<std::int64_t> orderHint{};  // "orderHint"
    std::optional<bool> isShown{};           // "isShown"
    bool operator==(const UserStateScheme&) const = default;
  };

  // One entry of "SuppressBuildableAutocreation".
  struct AutocreationBuildable {
    bool primary = false;  // "primary"
    bool operator==(const AutocreationBuildable&) const = default;
  };

  XCSchemeManagement(std::optional<std::vector<UserStateScheme>> schemeUserState = std::nullopt,
                     std::optional<std::map<std::string, AutocreationBuildable>> suppressBuildableAutocreation =
                         std::nullopt)
      : schemeUserState(std::move(schemeUserState)),
        suppressBuildableAutocreation(std::move(suppressBuildableAutocreation)) {}

  // Reads a file (XML or binary property list). Throws XCSchemeManagementError::notFound when
  // nothing is at the path, the file's reading failure, platform::PropertyListError naming the file
  // for a malformed one, and the failures of `decode`.
  static XCSchemeManagement at(const platform::FilePath& path);

  // The value of a property list. Throws DecodingError for a top level or "SchemeUserState" that is
  // no dictionary, an "orderHint", "isShown", "shared" or "primary" of the wrong type, and an
  // autocreation entry without "primary". Entries of "SchemeUserState" whose values are no
  // dictionaries are left out; the others come in the order of their keys in the file.
  static XCSchemeManagement decode(const platform::PropertyList& value);
  // The property list written to the file of `user` (none when not known). Refuses what would not
  // read back as set, naming the user and the scheme: throws
  // TesselWritingError::duplicateSchemeState (duplicateKey) for two entries of one name and
  // sharedness, and TesselWritingError::invalidSchemeName (invalidText, its reason naming the
  // shared marker) for a name that holds the marker, or a shared scheme's name that ends in the
  // marker less its last "_", which the appended marker completes.
  platform::PropertyList encode(std::string_view user = {}) const;

  std::optional<std::vector<UserStateScheme>> schemeUserState{};                             // "SchemeUserState"
  std::optional<std::map<std::string, AutocreationBuildable>> suppressBuildableAutocreation{};  // "SuppressBuildableAutocreation"

  // Writes the file as an XML property list, replacing any file there atomically; with `override`,
  // a folder in the way is removed first. The failures of `encode`, and a text the file cannot
  // hold, leave everything untouched.
  void write(const platform::FilePath& path, bool override) override;

  bool operator==(const XCSchemeManagement& other) const {
    return schemeUserState == other.schemeUserState &&
           suppressBuildableAutocreation == other.suppressBuildableAutocreation;
  }
};

}  // namespace tessel
