#include "Tessel/Objects/Targets/PBXLegacyTarget.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXLegacyTarget::decode(ObjectDecoder& decoder) {
  buildToolPath = decoder.decodeStringIfPresent("buildToolPath");
  buildArgumentsString = decoder.decodeStringIfPresent("buildArgumentsString");
  passBuildSettingsInEnvironment = decoder.decodeIntBoolIfPresent("passBuildSettingsInEnvironment").value_or(false);
  buildWorkingDirectory = decoder.decodeStringIfPresent("buildWorkingDirectory");
  PBXTarget::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXLegacyTarget::plistValues(const PBXProj& proj, const std::string&,
                                                                    const std::string& reference) const {
  auto entry = PBXTarget::plistValues(proj, std::string(isa()), reference);
  auto& value = kindDictionary(entry);
  setIfPresent(value, "buildToolPath", buildToolPath);
  setIfPresent(value, "buildArgumentsString", buildArgumentsString);
  value.set("passBuildSettingsInEnvironment", flagText(passBuildSettingsInEnvironment));
  setIfPresent(value, "buildWorkingDirectory", buildWorkingDirectory);
  return entry;
}

bool PBXLegacyTarget::isEqual(const PBXObject& other) const {
  auto target = dynamic_cast<const PBXLegacyTarget*>(&other);
  return target && buildToolPath == target->buildToolPath && buildArgumentsString == target->buildArgumentsString &&
         passBuildSettingsInEnvironment == target->passBuildSettingsInEnvironment &&
         buildWorkingDirectory == target->buildWorkingDirectory && PBXTarget::isEqual(other);
}

}  // namespace tessel
