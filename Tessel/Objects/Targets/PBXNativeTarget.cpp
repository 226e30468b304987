/*
 * Adds the optional install path to the common target decoding, writing and equality, and leaves
 * everything else to PBXTarget.
 */
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXNativeTarget::decode(ObjectDecoder& decoder) {
  productInstallPath = decoder.decodeStringIfPresent("productInstallPath");
  PBXTarget::decode(decoder);
}

void PBXNativeTarget::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXTarget::plistFields(fields, proj);
  fields.textIfPresent("productInstallPath", productInstallPath);
}

bool PBXNativeTarget::isEqual(const PBXObject& other) const {
  auto target = dynamic_cast<const PBXNativeTarget*>(&other);
  // A target of another kind never equals a native one, even when the common fields match.
  return target && productInstallPath == target->productInstallPath && PBXTarget::isEqual(other);
}

}  // namespace tessel
