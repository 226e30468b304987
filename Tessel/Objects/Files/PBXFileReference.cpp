#include "Tessel/Objects/Files/PBXFileReference.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXFileReference::decode(ObjectDecoder& decoder) {
  fileEncoding = decoder.decodeIntIfPresent("fileEncoding");
  explicitFileType = decoder.decodeStringIfPresent("explicitFileType");
  lastKnownFileType = decoder.decodeStringIfPresent("lastKnownFileType");
  lineEnding = decoder.decodeIntIfPresent("lineEnding");
  languageSpecificationIdentifier = decoder.decodeStringIfPresent("languageSpecificationIdentifier");
  xcLanguageSpecificationIdentifier = decoder.decodeStringIfPresent("xcLanguageSpecificationIdentifier");
  plistStructureDefinitionIdentifier = decoder.decodeStringIfPresent("plistStructureDefinitionIdentifier");
  PBXFileElement::decode(decoder);
}

std::pair<CommentedString, PlistValue> PBXFileReference::plistKeyAndValue(const PBXProj& proj,
                                                                          const std::string& reference) const {
  auto [key, entry] = PBXFileElement::plistKeyAndValue(proj, reference);
  setIfPresent(entry, "lastKnownFileType", lastKnownFileType);
  setIfPresent(entry, "fileEncoding", fileEncoding);
  setIfPresent(entry, "explicitFileType", explicitFileType);
  setIfPresent(entry, "lineEnding", lineEnding);
  setIfPresent(entry, "languageSpecificationIdentifier", languageSpecificationIdentifier);
  setIfPresent(entry, "xcLanguageSpecificationIdentifier", xcLanguageSpecificationIdentifier);
  setIfPresent(entry, "plistStructureDefinitionIdentifier", plistStructureDefinitionIdentifier);
  return {CommentedString(reference, fileName()), std::move(entry)};
}

bool PBXFileReference::isEqual(const PBXObject& other) const {
  auto file = dynamic_cast<const PBXFileReference*>(&other);
  return file && fileEncoding == file->fileEncoding && explicitFileType == file->explicitFileType &&
         lastKnownFileType == file->lastKnownFileType && lineEnding == file->lineEnding &&
         languageSpecificationIdentifier == file->languageSpecificationIdentifier &&
         xcLanguageSpecificationIdentifier == file->xcLanguageSpecificationIdentifier &&
         plistStructureDefinitionIdentifier == file->plistStructureDefinitionIdentifier &&
         PBXFileElement::isEqual(other);
}

}  // namespace tessel
