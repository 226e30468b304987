#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXBuildRule::decode(ObjectDecoder& decoder) {
  compilerSpec = decoder.decodeStringIfPresent("compilerSpec").value_or("");
  filePatterns = decoder.decodeStringIfPresent("filePatterns");
  fileType = decoder.decodeStringIfPresent("fileType").value_or("");
  isEditable = decoder.decodeIntBoolIfPresent("isEditable").value_or(false);
  name = decoder.decodeStringIfPresent("name");
  outputFiles = decoder.decodeStringsIfPresent("outputFiles").value_or(std::vector<std::string>{});
  inputFiles = decoder.decodeStringsIfPresent("inputFiles");
  outputFilesCompilerFlags = decoder.decodeStringsIfPresent("outputFilesCompilerFlags");
  script = decoder.decodeStringIfPresent("script");
  runOncePerArchitecture = decoder.decodeIntBoolIfPresent("runOncePerArchitecture");
  PBXObject::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXBuildRule::plistKeyAndValue(const PBXProj&,
                                                                      const std::string& reference) const {
  PlistValue entry{{"isa", std::string(isa())},
                   {"compilerSpec", compilerSpec},
                   {"fileType", fileType},
                   {"isEditable", flagText(isEditable)},
                   {"outputFiles", textsValue(outputFiles)}};
  setIfPresent(entry, "filePatterns", filePatterns);
  setIfPresent(entry, "name", name);
  setIfPresent(entry, "inputFiles", inputFiles);
  setIfPresent(entry, "outputFilesCompilerFlags", outputFilesCompilerFlags);
  setIfPresent(entry, "script", script);
  setIfPresent(entry, "runOncePerArchitecture", runOncePerArchitecture);
  return {CommentedString(reference, "PBXBuildRule"), std::move(entry)};
}

bool PBXBuildRule::isEqual(const PBXObject& other) const {
  auto rule = dynamic_cast<const PBXBuildRule*>(&other);
  return rule && compilerSpec == rule->compilerSpec && filePatterns == rule->filePatterns &&
         fileType == rule->fileType && isEditable == rule->isEditable && name == rule->name &&
         outputFiles == rule->outputFiles && inputFiles == rule->inputFiles &&
         outputFilesCompilerFlags == rule->outputFilesCompilerFlags && script == rule->script &&
         runOncePerArchitecture == rule->runOncePerArchitecture && PBXObject::isEqual(other);
}

}  // namespace tessel
