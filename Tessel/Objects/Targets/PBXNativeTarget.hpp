#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target built from sources: an app, a framework, a library, a test bundle...
class PBXNativeTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXNativeTarget; }

  std::optional<std::string> productInstallPath;

  // Makes this target depend on `target` (of any kind): adds a container item proxy and a target
  // dependency to `target`'s store and appends the dependency to this target's dependencies.
  // Gives none, changing nothing, when that store holds no project; throws
  // PBXObjectError::orphaned when `target` is in no store. Every call makes a new dependency.
  std::shared_ptr<PBXTargetDependency> addDependency(const std::shared_ptr<PBXTarget>& target) {
    return addDependencyOn(target);
  }

  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXNativeTarget() = default;
  explicit PBXNativeTarget(std::string name,
                           const std::shared_ptr<XCConfigurationList>& buildConfigurationList = nullptr,
                           const std::vector<std::shared_ptr<PBXBuildPhase>>& buildPhases = {},
                           const std::vector<std::shared_ptr<PBXBuildRule>>& buildRules = {},
                           const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies = {},
                           std::optional<std::string> productInstallPath = std::nullopt,
                           std::optional<std::string> productName = std::nullopt,
                           const std::shared_ptr<PBXFileReference>& product = nullptr,
                           std::optional<PBXProductType> productType = std::nullopt)
      : PBXTarget(std::move(name), buildConfigurationList, buildPhases, buildRules, dependencies, {},
                  std::move(productName), product, std::move(productType)),
        productInstallPath(std::move(productInstallPath)) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
