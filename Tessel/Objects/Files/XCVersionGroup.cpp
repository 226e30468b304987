/*
 * Adds to a group the link to its current version and its version group type, with their reading,
 * writing and comparison. The link is kept as a reference and resolved on each call to
 * currentVersion. decode reads the two keys before the group's own keys. plistFields appends them
 * after the group's keys, and sameFields compares the link by identifier.
 */
#include "Tessel/Objects/Files/XCVersionGroup.hpp"

#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

XCVersionGroup::XCVersionGroup(const std::shared_ptr<PBXFileReference>& currentVersion,
                               std::optional<std::string> path, std::optional<std::string> name,
                               std::optional<PBXSourceTree> sourceTree, std::optional<std::string> versionGroupType)
    : PBXGroup(std::move(sourceTree), std::move(name), std::move(path)),
      currentVersionReference(referenceOf(currentVersion)),
      versionGroupType(std::move(versionGroupType)) {}

void XCVersionGroup::decode(ObjectDecoder& decoder) {
  currentVersionReference = decoder.decodeReferenceIfPresent("currentVersion");
  versionGroupType = decoder.decodeStringIfPresent("versionGroupType");
  PBXGroup::decode(decoder);
}

std::shared_ptr<PBXFileReference> XCVersionGroup::currentVersion() const {
  return resolved<PBXFileReference>(currentVersionReference);
}

void XCVersionGroup::setCurrentVersion(const std::shared_ptr<PBXFileReference>& file) {
  currentVersionReference = referenceOf(file);
}

std::optional<std::string> XCVersionGroup::keyComment() const {
  // Without a path there is no comment, even when a name is set.
  return path ? lastPathPart(*path) : std::nullopt;
}

void XCVersionGroup::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXGroup::plistFields(fields, proj);
  fields.textIfPresent("versionGroupType", versionGroupType);
  if (currentVersionReference) {
    // The link is commented with the name or path of the file element it points at, looked up
    // through the reference.
    fields.reference("currentVersion", *currentVersionReference, nameOrPathOf<PBXFileElement>(currentVersionReference));
  }
}

bool XCVersionGroup::sameFields(const PBXObject& other) const {
  auto group = dynamic_cast<const XCVersionGroup*>(&other);
  return group && sameIdentifier(currentVersionReference, group->currentVersionReference) &&
         versionGroupType == group->versionGroupType && PBXGroup::sameFields(other);
}

}  // namespace tessel
