#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"
#include "Tessel/Protocols/Writable.hpp"

namespace tessel {

// A settings file (`WorkspaceSettings.xcsettings`) is missing.
class WorkspaceSettingsError final : public ErrorEnumeration<WorkspaceSettingsError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "WorkspaceSettingsError";
  enum class Case { notFound };

  static WorkspaceSettingsError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }
  const platform::FilePath& path() const { return payload(); }
  // No text of its own: the generic sentence with domain and code.
  std::string description() const override { return platform::genericFailureText(domain(), code()); }

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

// The settings of a workspace that all its users share (`WorkspaceSettings.xcsettings`, a property
// list). Reading is lenient about words (an unknown build system or location style falls back to
// a default) and strict about types (a value of the wrong type fails the read).
class WorkspaceSettings : public Writable {
 public:
  // `new` and `default` are keywords, hence the trailing underscores.
  enum class BuildSystem { original, new_ };
  enum class DerivedDataLocationStyle { default_, absolutePath, workspaceRelativePath };

  // The new build system, nothing else set.
  WorkspaceSettings() = default;
  WorkspaceSettings(BuildSystem buildSystem, std::optional<DerivedDataLocationStyle> derivedDataLocationStyle,
                    std::optional<std::string> derivedDataCustomLocation, std::optional<bool> autoCreateSchemes)
      : buildSystem(buildSystem),
        derivedDataLocationStyle(derivedDataLocationStyle),
        derivedDataCustomLocation(std::move(derivedDataCustomLocation)),
        autoCreateSchemes(autoCreateSchemes) {}

  // Reads a settings file. Throws WorkspaceSettingsError::notFound when nothing is at the path, the
  // file's reading failure, platform::PropertyListError naming the file for a malformed one, and
  // DecodingError for a top level that is not a dictionary or a key whose value has the wrong type.
  static WorkspaceSettings at(const platform::FilePath& path);

  // The settings of a property-list value; the failures of `at` past reading the file.
  static WorkspaceSettings decode(const platform::PropertyList& value);
  // The property-list dictionary written to the file. Throws TesselWritingError::duplicateKey for a
  // key that `otherSettings` holds twice or that one of the fields holds, which would not read back
  // as set.
  platform::PropertyList encode() const;

  BuildSystem buildSystem = BuildSystem::new_;                         // "BuildSystemType"
  std::optional<DerivedDataLocationStyle> derivedDataLocationStyle{};  // "DerivedDataLocationStyle"
  std::optional<std::string> derivedDataCustomLocation{};             // "DerivedDataCustomLocation"
  std::optional<bool> autoCreateSchemes{};  // "IDEWorkspaceSharedSettings_AutocreateContextsIfNeeded"
  // Keys of the file that the fields above do not hold, kept so that a save does not drop them;
  // each key once, and none of the fields' keys.
  platform::PlistDictionary otherSettings{};

  // Writes the settings as an XML property list, replacing any file there atomically; the failures
  // of `encode`, and a text the file cannot hold, leave the file untouched.
  void write(const platform::FilePath& path, bool override) override;

  // The four fields are equal and the other keys hold the same entries, in whatever order.
  bool operator==(const WorkspaceSettings& other) const;

  static std::string_view rawValue(BuildSystem buildSystem);
  static std::string_view rawValue(DerivedDataLocationStyle style);
  static std::optional<DerivedDataLocationStyle> derivedDataLocationStyleFromRawValue(std::string_view text);
};

}  // namespace tessel
