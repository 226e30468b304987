#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXShellScriptBuildPhase::decode(ObjectDecoder& decoder) {
  name = decoder.decodeStringIfPresent("name");
  inputPaths = decoder.decodeStringsIfPresent("inputPaths").value_or(std::vector<std::string>{});
  outputPaths = decoder.decodeStringsIfPresent("outputPaths").value_or(std::vector<std::string>{});
  shellPath = decoder.decodeStringIfPresent("shellPath");
  shellScript = decoder.decodeStringIfPresent("shellScript");
  showEnvVarsInLog = decoder.decodeIntBoolIfPresent("showEnvVarsInLog").value_or(true);
  alwaysOutOfDate = decoder.decodeIntBoolIfPresent("alwaysOutOfDate").value_or(false);
  dependencyFile = decoder.decodeStringIfPresent("dependencyFile");
  PBXBuildPhase::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXShellScriptBuildPhase::plistKeyAndValue(const PBXProj& proj,
                                                                                  const std::string& reference) const {
  auto [key, entry] = PBXBuildPhase::plistKeyAndValue(proj, reference);
  setIfPresent(entry, "shellPath", shellPath);
  entry.set("inputPaths", textsValue(inputPaths));
  setIfPresent(entry, "name", name);
  entry.set("outputPaths", textsValue(outputPaths));
  setIfPresent(entry, "shellScript", shellScript);
  setIfPresent(entry, "dependencyFile", dependencyFile);
  // A flag at its default is left out: an absent key reads back as the default.
  if (!showEnvVarsInLog) entry.set("showEnvVarsInLog", flagText(false));
  if (alwaysOutOfDate) entry.set("alwaysOutOfDate", flagText(true));
  return {std::move(key), std::move(entry)};
}

bool PBXShellScriptBuildPhase::isEqual(const PBXObject& other) const {
  auto phase = dynamic_cast<const PBXShellScriptBuildPhase*>(&other);
  return phase && name == phase->name && inputPaths == phase->inputPaths && outputPaths == phase->outputPaths &&
         shellPath == phase->shellPath && shellScript == phase->shellScript &&
         showEnvVarsInLog == phase->showEnvVarsInLog && alwaysOutOfDate == phase->alwaysOutOfDate &&
         dependencyFile == phase->dependencyFile && PBXBuildPhase::isEqual(other);
}

}  // namespace tessel
