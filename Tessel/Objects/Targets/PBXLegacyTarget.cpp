/*
 * Reads, writes and compares the four fields of a legacy target that describe its outside tool.
 * The common target fields are handed to PBXTarget each time: decoding fills this target's own
 * fields first, and writing adds the common fields first.
 */
#include "Tessel/Objects/Targets/PBXLegacyTarget.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXLegacyTarget::decode(ObjectDecoder& decoder) {
  buildToolPath = decoder.decodeStringIfPresent("buildToolPath");
  buildArgumentsString = decoder.decodeStringIfPresent("buildArgumentsString");
  // An absent flag reads as false, so the field never holds an unset value.
  passBuildSettingsInEnvironment = decoder.decodeIntBoolIfPresent("passBuildSettingsInEnvironment").value_or(false);
  buildWorkingDirectory = decoder.decodeStringIfPresent("buildWorkingDirectory");
  PBXTarget::decode(decoder);
}

void PBXLegacyTarget::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXTarget::plistFields(fields, proj);
  fields.textIfPresent("buildToolPath", buildToolPath);
  fields.textIfPresent("buildArgumentsString", buildArgumentsString);
  fields.flag("passBuildSettingsInEnvironment", passBuildSettingsInEnvironment);
  fields.textIfPresent("buildWorkingDirectory", buildWorkingDirectory);
}

// The kind check fails for any object that is not a legacy target, so a native target with equal
// common fields still compares unequal.
bool PBXLegacyTarget::isEqual(const PBXObject& other) const {
  auto target = dynamic_cast<const PBXLegacyTarget*>(&other);
  return target && buildToolPath == target->buildToolPath && buildArgumentsString == target->buildArgumentsString &&
         passBuildSettingsInEnvironment == target->passBuildSettingsInEnvironment &&
         buildWorkingDirectory == target->buildWorkingDirectory && PBXTarget::isEqual(other);
}

}  // namespace tessel
