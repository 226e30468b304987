#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXTarget;
class PBXContainerItemProxy;
class XCSwiftPackageProductDependency;

// That one target must be built before another: the target depended on, the proxy that stands
// for it, or a package product, optionally only for some platforms.
class PBXTargetDependency : public PBXObject, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXTargetDependency; }

  std::optional<std::string> name;
  // "target", "targetProxy", "productRef"; null when absent.
  ReferencePtr targetReference;
  ReferencePtr targetProxyReference;
  ReferencePtr productReference;
  std::optional<std::string> platformFilter;
  std::optional<std::vector<std::string>> platformFilters;

  // The linked objects; null when the link is absent or does not resolve to an object of the kind.
  std::shared_ptr<PBXTarget> target() const;
  std::shared_ptr<PBXContainerItemProxy> targetProxy() const;
  std::shared_ptr<XCSwiftPackageProductDependency> product() const;
  // Each links to the given object, or removes the link when given null.
  void setTarget(const std::shared_ptr<PBXTarget>& target);
  void setTargetProxy(const std::shared_ptr<PBXContainerItemProxy>& targetProxy);
  void setProduct(const std::shared_ptr<XCSwiftPackageProductDependency>& product);

  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  // `platformFilters` takes no part in the comparison.
  bool isEqual(const PBXObject& other) const override;

 protected:
  explicit PBXTargetDependency(std::optional<std::string> name = std::nullopt,
                               std::optional<std::string> platformFilter = std::nullopt,
                               std::optional<std::vector<std::string>> platformFilters = std::nullopt,
                               const std::shared_ptr<PBXTarget>& target = nullptr,
                               const std::shared_ptr<PBXContainerItemProxy>& targetProxy = nullptr,
                               const std::shared_ptr<XCSwiftPackageProductDependency>& product = nullptr);
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
