/*
 * Decodes, writes and compares the seven file-specific keys of a file reference, and leaves the
 * shared file-element keys to PBXFileElement. Decoding and comparison handle the own fields first
 * and then the base's. Writing emits the base entry first, so "isa" and the element keys come
 * before the file's type, encoding and language keys.
 */
#include "Tessel/Objects/Files/PBXFileReference.hpp"

#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

// An absent key sets its field to none, so decoding into a reused object keeps nothing from
// before.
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

std::optional<std::string> PBXFileReference::keyComment() const { return fileName(); }

// Appends the name, else the path, and reports whether there was one; out stays untouched when
// both are absent.
bool PBXFileReference::appendKeyComment(std::string& out) const {
  const auto& comment = nameOrPath();
  if (comment) out += *comment;
  return comment.has_value();
}

void PBXFileReference::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXFileElement::plistFields(fields, proj);
  fields.textIfPresent("lastKnownFileType", lastKnownFileType);
  fields.numberIfPresent("fileEncoding", fileEncoding);
  fields.textIfPresent("explicitFileType", explicitFileType);
  fields.numberIfPresent("lineEnding", lineEnding);
  fields.textIfPresent("languageSpecificationIdentifier", languageSpecificationIdentifier);
  fields.textIfPresent("xcLanguageSpecificationIdentifier", xcLanguageSpecificationIdentifier);
  fields.textIfPresent("plistStructureDefinitionIdentifier", plistStructureDefinitionIdentifier);
}

// Anything but a file reference fails the cast and compares unequal; numeric codes are compared as
// stored.
bool PBXFileReference::sameFields(const PBXObject& other) const {
  auto file = dynamic_cast<const PBXFileReference*>(&other);
  return file && fileEncoding == file->fileEncoding && explicitFileType == file->explicitFileType &&
         lastKnownFileType == file->lastKnownFileType && lineEnding == file->lineEnding &&
         languageSpecificationIdentifier == file->languageSpecificationIdentifier &&
         xcLanguageSpecificationIdentifier == file->xcLanguageSpecificationIdentifier &&
         plistStructureDefinitionIdentifier == file->plistStructureDefinitionIdentifier &&
         PBXFileElement::sameFields(other);
}

}  // namespace tessel
