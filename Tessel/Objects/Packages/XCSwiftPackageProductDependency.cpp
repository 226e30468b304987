/*
 * Keeps a package product's name and its link to a remote package, and reads, writes and compares
 * them. setPackage stores the package's own reference and package resolves it on each call.
 * plistFields writes the link only when it resolves, commented with the package's entryComment.
 * isEqual compares the link by identifier, so a link that does not resolve still counts.
 */
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"

#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

XCSwiftPackageProductDependency::XCSwiftPackageProductDependency(
    std::string productName, const std::shared_ptr<XCRemoteSwiftPackageReference>& package)
    : productName(std::move(productName)) {
  // Going through setPackage means a null package leaves no link.
  setPackage(package);
}

std::shared_ptr<XCRemoteSwiftPackageReference> XCSwiftPackageProductDependency::package() const {
  return packageReference ? packageReference->getObject<XCRemoteSwiftPackageReference>() : nullptr;
}

void XCSwiftPackageProductDependency::setPackage(const std::shared_ptr<XCRemoteSwiftPackageReference>& package) {
  packageReference = package ? package->reference() : nullptr;
}

void XCSwiftPackageProductDependency::decode(ObjectDecoder& decoder) {
  // The product name is required and the package link is optional, matching the product of a local
  // package, which has none.
  productName = decoder.decodeString("productName");
  packageReference = decoder.decodeReferenceIfPresent("package");
  PBXContainerItem::decode(decoder);
}

std::optional<std::string> XCSwiftPackageProductDependency::keyComment() const { return productName; }

void XCSwiftPackageProductDependency::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  containerFields(fields);
  // A link that does not resolve is dropped from the written file.
  if (auto linked = package()) fields.reference("package", *linked->reference(), linked->entryComment());
  // The product name is always written, after the package link.
  fields.text("productName", productName);
}

bool XCSwiftPackageProductDependency::isEqual(const PBXObject& other) const {
  auto dependency = dynamic_cast<const XCSwiftPackageProductDependency*>(&other);
  return dependency && productName == dependency->productName &&
         sameIdentifier(packageReference, dependency->packageReference) && PBXContainerItem::isEqual(other);
}

}  // namespace tessel
