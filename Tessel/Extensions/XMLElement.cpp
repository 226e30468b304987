/*
 * Implements lookup and editing for elements. Attributes live in a map ordered by name and
 * children in a vector in document order. A lookup of a missing child returns one shared static
 * element instead of failing, so readers can chain lookups without checks.
 */
#include "Tessel/Extensions/XMLElement.hpp"

namespace tessel {

std::optional<std::string> XMLElement::attribute(std::string_view name) const {
  auto found = attributes_.find(name);
  if (found == attributes_.end()) return std::nullopt;
  return found->second;
}

void XMLElement::setAttribute(std::string name, std::string value) {
  attributes_.insert_or_assign(std::move(name), std::move(value));
}

// The returned reference points into the children vector, so a later addChild that makes the
// vector reallocate leaves it dangling.
XMLElement& XMLElement::addChild(XMLElement child) { return children_.emplace_back(std::move(child)); }

const XMLElement& XMLElement::child(std::string_view name) const {
  for (const auto& candidate : children_) {
    if (candidate.name_ == name) return candidate;
  }
  return notFound();
}

std::vector<const XMLElement*> XMLElement::children(std::string_view name) const {
  std::vector<const XMLElement*> found;
  for (const auto& candidate : children_) {
    if (candidate.name_ == name) found.push_back(&candidate);
  }
  return found;
}

// A function-local static, so every missing lookup returns the same address, and isNotFound relies
// on comparing against that address.
const XMLElement& XMLElement::notFound() {
  static const XMLElement element;
  return element;
}

bool XMLElement::operator==(const XMLElement& other) const {
  return name_ == other.name_ && attributes_ == other.attributes_ && value_ == other.value_ &&
         children_ == other.children_;
}

}  // namespace tessel
