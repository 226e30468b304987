#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Tessel/Objects/Files/PBXGroup.hpp"

namespace tessel {

class PBXFileReference;

// The versions of a versioned file, such as a Core Data model, one of them current.
class XCVersionGroup : public PBXGroup {
 public:
  ObjectKind kind() const override { return ObjectKind::XCVersionGroup; }

  // "currentVersion"; null when absent.
  ReferencePtr currentVersionReference;
  std::optional<std::string> versionGroupType;

  // The current version; null when absent or not a file reference of the store.
  std::shared_ptr<PBXFileReference> currentVersion() const;
  void setCurrentVersion(const std::shared_ptr<PBXFileReference>& file);

  // The group's keys, "versionGroupType" and "currentVersion"; the key's comment is the last part
  // of the path (the name is not used).
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;


 protected:
  bool sameFields(const PBXObject& other) const override;
  XCVersionGroup() = default;
  XCVersionGroup(const std::shared_ptr<PBXFileReference>& currentVersion, std::optional<std::string> path,
                 std::optional<std::string> name, std::optional<PBXSourceTree> sourceTree,
                 std::optional<std::string> versionGroupType);
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
