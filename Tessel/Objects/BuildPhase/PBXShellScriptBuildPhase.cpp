/*
 * Reads, writes and compares a shell-script phase's keys on top of the shared build-phase keys.
 * The two path lists and the two flags always hold a value. decode fills an absent list with an
 * empty one and an absent flag with its default. plistFields writes a flag only when it differs
 * from that default, so an absent flag and a flag at its default read and write alike.
 */
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXShellScriptBuildPhase::decode(ObjectDecoder& decoder) {
  name = decoder.decodeStringIfPresent("name");
  // An absent list becomes empty, and plistFields still writes it, as an empty array.
  inputPaths = decoder.decodeStringsIfPresent("inputPaths").value_or(std::vector<std::string>{});
  outputPaths = decoder.decodeStringsIfPresent("outputPaths").value_or(std::vector<std::string>{});
  shellPath = decoder.decodeStringIfPresent("shellPath");
  shellScript = decoder.decodeStringIfPresent("shellScript");
  // An absent "showEnvVarsInLog" means true, while an absent "alwaysOutOfDate" means false. These
  // match the values plistFields leaves out.
  showEnvVarsInLog = decoder.decodeIntBoolIfPresent("showEnvVarsInLog").value_or(true);
  alwaysOutOfDate = decoder.decodeIntBoolIfPresent("alwaysOutOfDate").value_or(false);
  dependencyFile = decoder.decodeStringIfPresent("dependencyFile");
  PBXBuildPhase::decode(decoder);
}

void PBXShellScriptBuildPhase::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXBuildPhase::plistFields(fields, proj);
  fields.textIfPresent("shellPath", shellPath);
  fields.texts("inputPaths", inputPaths);
  fields.textIfPresent("name", name);
  fields.texts("outputPaths", outputPaths);
  fields.textIfPresent("shellScript", shellScript);
  fields.textIfPresent("dependencyFile", dependencyFile);
  // A flag at its default is left out: an absent key reads back as the default.
  if (!showEnvVarsInLog) fields.flag("showEnvVarsInLog", false);
  if (alwaysOutOfDate) fields.flag("alwaysOutOfDate", true);
}

bool PBXShellScriptBuildPhase::isEqual(const PBXObject& other) const {
  auto phase = dynamic_cast<const PBXShellScriptBuildPhase*>(&other);
  // dynamic_cast makes any other kind of object unequal. Both path lists are compared element by
  // element, in order.
  return phase && name == phase->name && inputPaths == phase->inputPaths && outputPaths == phase->outputPaths &&
         shellPath == phase->shellPath && shellScript == phase->shellScript &&
         showEnvVarsInLog == phase->showEnvVarsInLog && alwaysOutOfDate == phase->alwaysOutOfDate &&
         dependencyFile == phase->dependencyFile && PBXBuildPhase::isEqual(other);
}

}  // namespace tessel
