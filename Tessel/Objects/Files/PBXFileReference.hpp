#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

// One file or folder of the project: a file element with the file's type, encoding, line ending
// and language identifiers. Numbers are kept and written as read, without interpretation.
class PBXFileReference : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXFileReference; }

  std::optional<std::uint64_t> fileEncoding;
  std::optional<std::string> explicitFileType;
  std::optional<std::string> lastKnownFileType;
  std::optional<std::uint64_t> lineEnding;
  std::optional<std::string> languageSpecificationIdentifier;
  std::optional<std::string> xcLanguageSpecificationIdentifier;
  std::optional<std::string> plistStructureDefinitionIdentifier;

  // The element's keys and each set field of its own; the key's comment is the name, else the path.
  std::optional<std::string> keyComment() const override;
  bool appendKeyComment(std::string& out) const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

 protected:
  bool sameFields(const PBXObject& other) const override;
  PBXFileReference() = default;
  // The other fields start absent and are set on the new object.
  explicit PBXFileReference(std::optional<PBXSourceTree> sourceTree, std::optional<std::string> name = std::nullopt,
                            std::optional<std::string> path = std::nullopt)
      : PBXFileElement(std::move(sourceTree), std::move(path), std::move(name)) {}
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
