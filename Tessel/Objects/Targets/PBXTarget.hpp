#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Tessel/Objects/Files/PBXContainerItem.hpp"
#include "Tessel/Objects/Targets/PBXProductType.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class XCConfigurationList;
class PBXBuildPhase;
class PBXBuildRule;
class PBXTargetDependency;
class PBXFileReference;
class PBXFileElement;
class XCSwiftPackageProductDependency;
class PBXSourcesBuildPhase;
class PBXFrameworksBuildPhase;
class PBXResourcesBuildPhase;
class PBXCopyFilesBuildPhase;
class PBXShellScriptBuildPhase;

// Base of the three target kinds: the name, the configuration list, the build phases in build
// order, build rules, dependencies, the product and the package products the target links.
//
// Links are stored as references and read through views named after the linked objects. A list
// view leaves out references that do not resolve, so changing a list through its view (read,
// change, set) drops them.
class PBXTarget : public PBXContainerItem, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXTarget; }

  // "buildConfigurationList"; null when absent.
  ReferencePtr buildConfigurationListReference;
  std::vector<ReferencePtr> buildPhaseReferences;
  std::vector<ReferencePtr> buildRuleReferences;
  std::vector<ReferencePtr> dependencyReferences;
  std::string name;
  std::optional<std::string> productName;
  // "productReference"; null when absent.
  ReferencePtr productReference;
  std::vector<ReferencePtr> packageProductDependencyReferences;
  std::optional<PBXProductType> productType;

  std::shared_ptr<XCConfigurationList> buildConfigurationList() const;
  void setBuildConfigurationList(const std::shared_ptr<XCConfigurationList>& list);
  std::vector<std::shared_ptr<PBXBuildPhase>> buildPhases() const;
  void setBuildPhases(const std::vector<std::shared_ptr<PBXBuildPhase>>& phases);
  std::vector<std::shared_ptr<PBXBuildRule>> buildRules() const;
  void setBuildRules(const std::vector<std::shared_ptr<PBXBuildRule>>& rules);
  std::vector<std::shared_ptr<PBXTargetDependency>> dependencies() const;
  void setDependencies(const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies);
  std::shared_ptr<PBXFileReference> product() const;
  void setProduct(const std::shared_ptr<PBXFileReference>& product);
  std::vector<std::shared_ptr<XCSwiftPackageProductDependency>> packageProductDependencies() const;
  void setPackageProductDependencies(const std::vector<std::shared_ptr<XCSwiftPackageProductDependency>>& products);

  // The first phase of the kind in build order; none when there is no such phase. Identifiers that
  // name no object are skipped, so one dangling link does not hide the phase; a link that cannot
  // be resolved because its store is gone throws PBXObjectError::objectsReleased.
  std::shared_ptr<PBXFrameworksBuildPhase> frameworksBuildPhase() const;
  std::shared_ptr<PBXSourcesBuildPhase> sourcesBuildPhase() const;
  std::shared_ptr<PBXResourcesBuildPhase> resourcesBuildPhase() const;
  // The copy-files phases that copy into the frameworks folder, in build order.
  std::vector<std::shared_ptr<PBXCopyFilesBuildPhase>> embedFrameworksBuildPhases() const;
  std::vector<std::shared_ptr<PBXShellScriptBuildPhase>> runScriptBuildPhases() const;
  // The file elements the sources phase compiles, in order (package products left out). A build
  // file or file identifier that names no object throws PBXObjectError::objectNotFound.
  std::vector<std::shared_ptr<PBXFileElement>> sourceFiles() const;
  // The product's file name, "<productName>.<extension>"; none without product name, without
  // product type, or for a type without extension.
  std::optional<std::string> productNameWithExtension() const;

  // The target's entry: the identifier commented with the name, and the keys every kind shares;
  // the kinds add their own keys.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXTarget() = default;
  explicit PBXTarget(std::string name, const std::shared_ptr<XCConfigurationList>& buildConfigurationList = nullptr,
                     const std::vector<std::shared_ptr<PBXBuildPhase>>& buildPhases = {},
                     const std::vector<std::shared_ptr<PBXBuildRule>>& buildRules = {},
                     const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies = {},
                     const std::vector<std::shared_ptr<XCSwiftPackageProductDependency>>&
                         packageProductDependencies = {},
                     std::optional<std::string> productName = std::nullopt,
                     const std::shared_ptr<PBXFileReference>& product = nullptr,
                     std::optional<PBXProductType> productType = std::nullopt);
  void decode(ObjectDecoder& decoder) override;

  // Makes this target depend on `target`: a container item proxy and a target dependency, both
  // added to `target`'s store, the dependency appended to this target's dependencies. None when
  // that store holds no project; PBXObjectError::orphaned when `target` is in no store.
  std::shared_ptr<PBXTargetDependency> addDependencyOn(const std::shared_ptr<PBXTarget>& target);
};

}  // namespace tessel
