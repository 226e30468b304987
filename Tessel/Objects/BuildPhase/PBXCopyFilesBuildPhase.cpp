/*
 * Reads, writes and compares a copy-files phase's own keys on top of the shared build-phase keys.
 * decode reads its keys before handing over to the base, plistFields writes the base keys first
 * and then its own, and isEqual checks its fields before the base comparison.
 */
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

void PBXCopyFilesBuildPhase::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXBuildPhase::plistFields(fields, proj);
  fields.textIfPresent("dstPath", dstPath);
  fields.textIfPresent("name", name);
  // The enum's underlying type is std::uint64_t, so the cast gives back the exact code that was
  // read or set. For example, frameworks writes 10.
  if (dstSubfolderSpec) fields.number("dstSubfolderSpec", static_cast<std::uint64_t>(*dstSubfolderSpec));
}

bool PBXCopyFilesBuildPhase::isEqual(const PBXObject& other) const {
  auto phase = dynamic_cast<const PBXCopyFilesBuildPhase*>(&other);
  // dynamic_cast yields null for any other kind of object, so comparing with a different phase
  // type is false before any field is read.
  return phase && dstPath == phase->dstPath && dstSubfolderSpec == phase->dstSubfolderSpec && name == phase->name &&
         PBXBuildPhase::isEqual(other);
}

}  // namespace tessel
