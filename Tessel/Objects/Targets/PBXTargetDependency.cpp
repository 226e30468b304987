/*
 * Implements a target dependency's three links, its decoding and its project-file entry. Each link
 * (target, proxy, package product) is held as a reference made by referenceOf and read back
 * through resolved, so the stored identifier stays even when no object of the kind answers to it.
 * Decoding fills those reference fields from the keys "target", "targetProxy" and "productRef",
 * and plistFields writes the same keys back. Each written link carries a comment taken from the
 * linked object when it resolves.
 */
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"

#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

// Only references to the given objects are stored, in the same way as the setters store them, so a
// null argument leaves that link absent.
PBXTargetDependency::PBXTargetDependency(std::optional<std::string> name, std::optional<std::string> platformFilter,
                                         std::optional<std::vector<std::string>> platformFilters,
                                         const std::shared_ptr<PBXTarget>& target,
                                         const std::shared_ptr<PBXContainerItemProxy>& targetProxy,
                                         const std::shared_ptr<XCSwiftPackageProductDependency>& product)
    : name(std::move(name)),
      targetReference(referenceOf(target)),
      targetProxyReference(referenceOf(targetProxy)),
      productReference(referenceOf(product)),
      platformFilter(std::move(platformFilter)),
      platformFilters(std::move(platformFilters)) {}

std::shared_ptr<PBXTarget> PBXTargetDependency::target() const { return resolved<PBXTarget>(targetReference); }
std::shared_ptr<PBXContainerItemProxy> PBXTargetDependency::targetProxy() const {
  return resolved<PBXContainerItemProxy>(targetProxyReference);
}
std::shared_ptr<XCSwiftPackageProductDependency> PBXTargetDependency::product() const {
  return resolved<XCSwiftPackageProductDependency>(productReference);
}
void PBXTargetDependency::setTarget(const std::shared_ptr<PBXTarget>& target) { targetReference = referenceOf(target); }
void PBXTargetDependency::setTargetProxy(const std::shared_ptr<PBXContainerItemProxy>& targetProxy) {
  targetProxyReference = referenceOf(targetProxy);
}
void PBXTargetDependency::setProduct(const std::shared_ptr<XCSwiftPackageProductDependency>& product) {
  productReference = referenceOf(product);
}

void PBXTargetDependency::decode(ObjectDecoder& decoder) {
  name = decoder.decodeStringIfPresent("name");
  platformFilter = decoder.decodeStringIfPresent("platformFilter");
  platformFilters = decoder.decodeStringsIfPresent("platformFilters");
  targetReference = decoder.decodeReferenceIfPresent("target");
  targetProxyReference = decoder.decodeReferenceIfPresent("targetProxy");
  productReference = decoder.decodeReferenceIfPresent("productRef");
  PBXObject::decode(decoder);
}

std::optional<std::string> PBXTargetDependency::keyComment() const { return "PBXTargetDependency"; }

void PBXTargetDependency::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  fields.textIfPresent("name", name);
  fields.textIfPresent("platformFilter", platformFilter);
  fields.textsIfPresent("platformFilters", platformFilters);
  // The identifier is written whenever the reference is present, even if it no longer resolves; in
  // that case the entry carries no comment instead of the target's name.
  if (targetReference) {
    auto linked = target();
    fields.reference("target", *targetReference, linked ? std::optional(linked->name) : std::nullopt);
  }
  // The proxy's comment is the fixed kind name, so this link is never resolved while writing.
  if (targetProxyReference) fields.reference("targetProxy", *targetProxyReference, "PBXContainerItemProxy");
  // The comment here is the package product's productName, not a target name.
  if (productReference) {
    auto linked = product();
    fields.reference("productRef", *productReference, linked ? std::optional(linked->productName) : std::nullopt);
  }
}

// Links are compared with sameIdentifier, without resolving the objects. The base comparison runs
// last and is reached only when every field of this class matched.
bool PBXTargetDependency::isEqual(const PBXObject& other) const {
  auto dependency = dynamic_cast<const PBXTargetDependency*>(&other);
  return dependency && name == dependency->name && sameIdentifier(targetReference, dependency->targetReference) &&
         sameIdentifier(targetProxyReference, dependency->targetProxyReference) &&
         sameIdentifier(productReference, dependency->productReference) &&
         platformFilter == dependency->platformFilter && PBXObject::isEqual(other);
}

}  // namespace tessel
