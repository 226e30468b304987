#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXCopyFilesBuildPhase::decode(ObjectDecoder& decoder) {
  dstPath = decoder.decodeStringIfPresent("dstPath");
  auto code = decoder.decodeIntIfPresent("dstSubfolderSpec");
  dstSubfolderSpec = code ? std::optional(static_cast<SubFolder>(*code)) : std::nullopt;
  name = decoder.decodeStringIfPresent("name");
  PBXBuildPhase::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXCopyFilesBuildPhase::plistKeyAndValue(const PBXProj& proj,
                                                                                const std::string& reference) const {
  auto [key, entry] = PBXBuildPhase::plistKeyAndValue(proj, reference);
  setIfPresent(entry, "dstPath", dstPath);
  setIfPresent(entry, "name", name);
  if (dstSubfolderSpec) entry.set("dstSubfolderSpec", decimalText(static_cast<std::uint64_t>(*dstSubfolderSpec)));
  return {std::move(key), std::move(entry)};
}

bool PBXCopyFilesBuildPhase::isEqual(const PBXObject& other) const {
  auto phase = dynamic_cast<const PBXCopyFilesBuildPhase*>(&other);
  return phase && dstPath == phase->dstPath && dstSubfolderSpec == phase->dstSubfolderSpec && name == phase->name &&
         PBXBuildPhase::isEqual(other);
}

}  // namespace tessel
