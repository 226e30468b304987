#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Tessel/Extensions/XMLElement.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class PBXObject;

// A scheme's pointer into a project file ("BuildableReference"): the identifier of one object of
// the project (as a rule a target) together with the names Xcode shows for it.
//
// The blueprint is either an object of a loaded project, held through its shared reference, so
// that an identifier given to the object later (when a new object gets its permanent identifier
// before a write) is the one written; or an identifier text, as read from a file.
class XCSchemeBuildableReference {
 public:
  // A blueprint from a project object; none when `blueprint` is null.
  XCSchemeBuildableReference(std::string referencedContainer, const std::shared_ptr<PBXObject>& blueprint,
                             std::string buildableName, std::string blueprintName, std::string buildableIdentifier);
  // A blueprint from an identifier text; none when `blueprintIdentifier` is absent.
  XCSchemeBuildableReference(std::string referencedContainer, std::optional<std::string> blueprintIdentifier,
                             std::string buildableName, std::string blueprintName, std::string buildableIdentifier);

  // Reads a "BuildableReference" element. Throws XCSchemeError::missing naming the first of
  // "BuildableIdentifier", "BuildableName", "BlueprintName", "ReferencedContainer" that is missing;
  // an element without "BlueprintIdentifier" gives no blueprint.
  static XCSchemeBuildableReference fromElement(const XMLElement& element);

  std::string referencedContainer;  // "ReferencedContainer"
  std::string buildableName;        // "BuildableName"
  std::string buildableIdentifier;  // "BuildableIdentifier"
  std::string blueprintName;        // "BlueprintName"

  // The blueprint's identifier as of now: the project object's current identifier, or the text;
  // none without a blueprint.
  std::optional<std::string> blueprintIdentifier() const;
  // Makes the object the blueprint.
  void setBlueprint(const PBXObject& object);

  XMLElement xmlElement() const;

  // Container, buildable name, blueprint name and blueprint equal; the buildable identifier takes
  // no part. Blueprints are equal when both are missing, both are texts and equal, or both are
  // objects with the same identifier; a text and an object never are.
  bool operator==(const XCSchemeBuildableReference& other) const;
  // Fed from the container, the blueprint's identifier, the buildable name and the blueprint name.
  std::size_t hashValue() const;

 private:
  std::variant<std::monostate, ReferencePtr, std::string> blueprint_;
};

}  // namespace tessel

template <>
struct std::hash<tessel::XCSchemeBuildableReference> {
  std::size_t operator()(const tessel::XCSchemeBuildableReference& reference) const { return reference.hashValue(); }
};
