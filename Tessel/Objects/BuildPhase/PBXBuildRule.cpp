/*
 * Reads, writes and compares a build rule. Decoding turns an absent compilerSpec, fileType or
 * outputFiles into an empty value and an absent isEditable into false, while the other fields stay
 * none when absent. Writing mirrors that split: it always emits the four defaulted keys and the
 * rest only when they are set.
 */
#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXBuildRule::decode(ObjectDecoder& decoder) {
  // Because of this empty default, a rule read without compilerSpec is written back with an empty
  // compilerSpec key rather than without the key.
  compilerSpec = decoder.decodeStringIfPresent("compilerSpec").value_or("");
  filePatterns = decoder.decodeStringIfPresent("filePatterns");
  fileType = decoder.decodeStringIfPresent("fileType").value_or("");
  isEditable = decoder.decodeIntBoolIfPresent("isEditable").value_or(false);
  name = decoder.decodeStringIfPresent("name");
  outputFiles = decoder.decodeStringsIfPresent("outputFiles").value_or(std::vector<std::string>{});
  inputFiles = decoder.decodeStringsIfPresent("inputFiles");
  outputFilesCompilerFlags = decoder.decodeStringsIfPresent("outputFilesCompilerFlags");
  script = decoder.decodeStringIfPresent("script");
  // Kept optional, unlike isEditable, so that an absent key is not written back as a flag.
  runOncePerArchitecture = decoder.decodeIntBoolIfPresent("runOncePerArchitecture");
  PBXObject::decode(decoder);
}

// Every rule gets the same fixed key comment, whatever its name.
std::optional<std::string> PBXBuildRule::keyComment() const { return "PBXBuildRule"; }

void PBXBuildRule::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  fields.text("compilerSpec", compilerSpec);
  fields.text("fileType", fileType);
  fields.flag("isEditable", isEditable);
  fields.texts("outputFiles", outputFiles);
  fields.textIfPresent("filePatterns", filePatterns);
  fields.textIfPresent("name", name);
  fields.textsIfPresent("inputFiles", inputFiles);
  fields.textsIfPresent("outputFilesCompilerFlags", outputFilesCompilerFlags);
  fields.textIfPresent("script", script);
  fields.flagIfPresent("runOncePerArchitecture", runOncePerArchitecture);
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
