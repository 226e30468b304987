#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXFileReference;

// One named set of build settings ("Debug", "Release") of a project or a target, possibly based on
// an .xcconfig file.
class XCBuildConfiguration : public PBXObject, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::XCBuildConfiguration; }

  // "baseConfigurationReference"; null when absent.
  ReferencePtr baseConfigurationReference;
  // Setting names to untyped values: texts, numbers, Booleans, arrays and dictionaries.
  platform::PlistDictionary buildSettings;
  std::string name;

  // The .xcconfig file; null when absent or not a file reference of the store.
  std::shared_ptr<PBXFileReference> baseConfiguration() const;
  // Null clears the base configuration.
  void setBaseConfiguration(const std::shared_ptr<PBXFileReference>& file);

  // Merges one value into a setting: a text setting (absent counts as "$(inherited)") gets the
  // value appended after a blank, unless the value is already one of its words (or a run of
  // them); an array of texts gets it appended once, repeated entries dropped. An empty value, or a
  // setting of any other kind, changes nothing.
  void append(std::string_view setting, std::string_view value);

  // "isa", "name", "buildSettings" (always) and "baseConfigurationReference" (commented with the
  // file's name, else its path); the key's comment is the name.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  XCBuildConfiguration() = default;
  explicit XCBuildConfiguration(std::string name, const std::shared_ptr<PBXFileReference>& baseConfiguration = nullptr,
                                platform::PlistDictionary buildSettings = {});
  // Reads "baseConfigurationReference", "buildSettings" (required) and "name" (required).
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
