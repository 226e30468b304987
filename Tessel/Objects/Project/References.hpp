#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tessel/Objects/Project/PBXObjectReference.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

// What every object kind does with the references it holds.

// The objects a list names, in order; identifiers that do not resolve to a T are left out.
template <class T>
std::vector<std::shared_ptr<T>> resolveAll(const std::vector<ReferencePtr>& references) {
  std::vector<std::shared_ptr<T>> result;
  result.reserve(references.size());
  for (const auto& reference : references) {
    if (!reference) continue;
    if (auto object = reference->getObject<T>()) result.push_back(std::move(object));
  }
  return result;
}

template <class T>
std::vector<std::shared_ptr<T>> resolveAll(const std::optional<std::vector<ReferencePtr>>& references) {
  return references ? resolveAll<T>(*references) : std::vector<std::shared_ptr<T>>{};
}

// The references of objects, in order.
template <class T>
std::vector<ReferencePtr> referencesOf(const std::vector<std::shared_ptr<T>>& objects) {
  std::vector<ReferencePtr> result;
  result.reserve(objects.size());
  for (const auto& object : objects) result.push_back(object->reference());
  return result;
}

// An identifier as written: the reference's text with an optional comment.
inline PlistValue referenceValue(const PBXObjectReference& reference, std::optional<std::string> comment = std::nullopt) {
  return PlistValue(CommentedString(reference.value(), std::move(comment)));
}

// A list of identifiers, each with the comment the function gives (none for no comment).
template <class CommentOf>
PlistValue referencesValue(const std::vector<ReferencePtr>& references, CommentOf&& commentOf) {
  PlistValue::Array elements;
  elements.reserve(references.size());
  for (const auto& reference : references) {
    if (reference) elements.push_back(referenceValue(*reference, commentOf(*reference)));
  }
  return PlistValue(std::move(elements));
}

}  // namespace tessel
