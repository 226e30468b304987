#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXNativeTarget::decode(ObjectDecoder& decoder) {
  productInstallPath = decoder.decodeStringIfPresent("productInstallPath");
  PBXTarget::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXNativeTarget::plistValues(const PBXProj& proj, const std::string& isa,
                                                                    const std::string& reference) const {
  auto entry = PBXTarget::plistValues(proj, isa, reference);
  auto& value = kindDictionary(entry);
  setIfPresent(value, "productInstallPath", productInstallPath);
  return entry;
}

bool PBXNativeTarget::isEqual(const PBXObject& other) const {
  auto target = dynamic_cast<const PBXNativeTarget*>(&other);
  return target && productInstallPath == target->productInstallPath && PBXTarget::isEqual(other);
}

}  // namespace tessel
