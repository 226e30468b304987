#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Tessel/Objects/Files/PBXContainerItem.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class XCRemoteSwiftPackageReference;

// A product of a Swift package that a target links: the product's name and, for a package from a
// repository, the link to that package (a local package's product has none).
class XCSwiftPackageProductDependency : public PBXContainerItem, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::XCSwiftPackageProductDependency; }

  std::string productName;
  // "package"; null when absent.
  ReferencePtr packageReference;

  // The linked package; null when there is no link or it does not resolve to a package.
  std::shared_ptr<XCRemoteSwiftPackageReference> package() const;
  // Links to the package, or removes the link when given null.
  void setPackage(const std::shared_ptr<XCRemoteSwiftPackageReference>& package);

  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  XCSwiftPackageProductDependency() = default;
  XCSwiftPackageProductDependency(std::string productName,
                                  const std::shared_ptr<XCRemoteSwiftPackageReference>& package);
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
