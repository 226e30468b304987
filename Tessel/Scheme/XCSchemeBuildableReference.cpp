/*
 * Implements XCSchemeBuildableReference, whose blueprint is a variant holding nothing, a project
 * object's shared reference, or an identifier text. Both constructors fill the four name fields
 * alike and differ only in which blueprint kind they set; fromElement always takes the text kind.
 * blueprintIdentifier resolves the variant at call time, and xmlElement and hashValue go through
 * it, while operator== inspects the variant directly.
 */
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"

#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Scheme/XCSchemeAttributes.hpp"

namespace tessel {

namespace {

// Mixes value into seed with an added constant and two shifts of seed, so the result depends on
// call order; hashValue feeds its fields in a fixed order.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

XCSchemeBuildableReference::XCSchemeBuildableReference(std::string referencedContainer,
                                                       const std::shared_ptr<PBXObject>& blueprint,
                                                       std::string buildableName, std::string blueprintName,
                                                       std::string buildableIdentifier)
    : referencedContainer(std::move(referencedContainer)),
      buildableName(std::move(buildableName)),
      buildableIdentifier(std::move(buildableIdentifier)),
      blueprintName(std::move(blueprintName)) {
  // A null pointer leaves the variant in monostate, meaning no blueprint.
  if (blueprint) blueprint_ = blueprint->reference();
}

XCSchemeBuildableReference::XCSchemeBuildableReference(std::string referencedContainer,
                                                       std::optional<std::string> blueprintIdentifier,
                                                       std::string buildableName, std::string blueprintName,
                                                       std::string buildableIdentifier)
    : referencedContainer(std::move(referencedContainer)),
      buildableName(std::move(buildableName)),
      buildableIdentifier(std::move(buildableIdentifier)),
      blueprintName(std::move(blueprintName)) {
  // An absent identifier likewise leaves monostate; an empty string, by contrast, is kept as a
  // text blueprint.
  if (blueprintIdentifier) blueprint_ = std::move(*blueprintIdentifier);
}

XCSchemeBuildableReference XCSchemeBuildableReference::fromElement(const XMLElement& element) {
  using schemeXML::requiredAttribute;
  auto buildableIdentifier = requiredAttribute(element, "BuildableIdentifier");
  auto buildableName = requiredAttribute(element, "BuildableName");
  auto blueprintName = requiredAttribute(element, "BlueprintName");
  auto referencedContainer = requiredAttribute(element, "ReferencedContainer");
  return XCSchemeBuildableReference(std::move(referencedContainer), element.attribute("BlueprintIdentifier"),
                                    std::move(buildableName), std::move(blueprintName),
                                    std::move(buildableIdentifier));
}

std::optional<std::string> XCSchemeBuildableReference::blueprintIdentifier() const {
  // An object reference gives its value() at the moment of the call, copied into a new string.
  if (const auto* reference = std::get_if<ReferencePtr>(&blueprint_)) return std::string((*reference)->value());
  if (const auto* text = std::get_if<std::string>(&blueprint_)) return *text;
  return std::nullopt;
}

void XCSchemeBuildableReference::setBlueprint(const PBXObject& object) { blueprint_ = object.reference(); }

XMLElement XCSchemeBuildableReference::xmlElement() const {
  XMLElement element("BuildableReference", {{"BuildableIdentifier", buildableIdentifier},
                                            {"BuildableName", buildableName},
                                            {"BlueprintName", blueprintName},
                                            {"ReferencedContainer", referencedContainer}});
  // BlueprintIdentifier is added only when there is one, after the four attributes that every
  // element gets.
  if (auto identifier = blueprintIdentifier()) element.setAttribute("BlueprintIdentifier", std::move(*identifier));
  return element;
}

bool XCSchemeBuildableReference::operator==(const XCSchemeBuildableReference& other) const {
  // The buildable identifier is left out: Xcode sets it to "primary" for every reference it writes.
  if (referencedContainer != other.referencedContainer || buildableName != other.buildableName ||
      blueprintName != other.blueprintName || blueprint_.index() != other.blueprint_.index()) {
    // Reached on any name mismatch or when the blueprint kinds differ, so a text blueprint and an
    // object blueprint are unequal even when they carry the same identifier.
    return false;
  }
  // Kinds match past this point, so std::get on other cannot throw. Object blueprints go through
  // sameIdentifier; both-empty and both-text cases use the variant's own ==.
  if (const auto* reference = std::get_if<ReferencePtr>(&blueprint_)) {
    return sameIdentifier(*reference, std::get<ReferencePtr>(other.blueprint_));
  }
  return blueprint_ == other.blueprint_;
}

std::size_t XCSchemeBuildableReference::hashValue() const {
  std::hash<std::string> hash;
  std::size_t seed = hash(referencedContainer);
  auto identifier = blueprintIdentifier();
  // A presence marker is mixed in before the identifier, so having no blueprint feeds a different
  // value from having one. buildableIdentifier is never fed, as in operator==.
  combine(seed, identifier ? 1 : 0);
  if (identifier) combine(seed, hash(*identifier));
  combine(seed, hash(buildableName));
  combine(seed, hash(blueprintName));
  return seed;
}

}  // namespace tessel
