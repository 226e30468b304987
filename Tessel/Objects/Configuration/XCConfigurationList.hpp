#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class XCBuildConfiguration;

// The build configurations of one project or target, and the name of the default one.
class XCConfigurationList : public PBXObject, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::XCConfigurationList; }

  // "buildConfigurations", in file order.
  std::vector<ReferencePtr> buildConfigurationReferences;
  bool defaultConfigurationIsVisible = false;
  std::optional<std::string> defaultConfigurationName;

  // The configurations the list names, in order, leaving out those that do not resolve.
  std::vector<std::shared_ptr<XCBuildConfiguration>> buildConfigurations() const;
  void setBuildConfigurations(const std::vector<std::shared_ptr<XCBuildConfiguration>>& configurations);

  // The first configuration whose name is exactly this; null when none is.
  std::shared_ptr<XCBuildConfiguration> configuration(std::string_view name) const;

  // Adds new "Debug" and "Release" configurations, without settings, to the store and after the
  // configurations that resolve now (references that do not are dropped); returns them, "Debug"
  // first. Throws PBXObjectError::orphaned, before making anything, when the list is in no store.
  std::vector<std::shared_ptr<XCBuildConfiguration>> addDefaultConfigurations();

  // The project or target whose configuration list this is: projects first, then native,
  // aggregate and legacy targets, each table in identifier order; null when none. Throws
  // PBXObjectError::orphaned when the list is in no store.
  std::shared_ptr<PBXObject> objectWithConfigurationList() const;
  // `Build configuration list for PBXNativeTarget "App"` and the like; none without an owner.
  // Throws as objectWithConfigurationList.
  std::optional<std::string> plistComment() const;

  // "isa", "buildConfigurations" (each commented with its configuration's name),
  // "defaultConfigurationIsVisible" (always) and "defaultConfigurationName"; the key's comment is
  // plistComment(). Throws PBXObjectError::orphaned when the list is in no store.
  std::optional<std::string> keyComment() const override;
  // The same, with a project owner named as the document's comments name it.
  bool appendKeyCommentIn(const PBXProj& proj, std::string& out) const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  XCConfigurationList() = default;
  explicit XCConfigurationList(const std::vector<std::shared_ptr<XCBuildConfiguration>>& buildConfigurations,
                               std::optional<std::string> defaultConfigurationName = std::nullopt,
                               bool defaultConfigurationIsVisible = false);
  // Reads "buildConfigurations" (required), "defaultConfigurationIsVisible" and
  // "defaultConfigurationName".
  void decode(ObjectDecoder& decoder) override;

 private:
  // plistComment(), with a project owner named as `proj` names it in comments when given.
  std::optional<std::string> commentIn(const PBXProj* proj) const;
};

}  // namespace tessel
