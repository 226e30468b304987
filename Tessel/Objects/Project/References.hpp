#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tessel/Objects/Project/PBXObject.hpp"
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

// The object a single link names; null when the link is absent or does not resolve to a T.
template <class T>
std::shared_ptr<T> resolved(const ReferencePtr& reference) {
  return reference ? reference->getObject<T>() : nullptr;
}

// The reference of an object, or null for no object: what a single link's setter stores.
template <class T>
ReferencePtr referenceOf(const std::shared_ptr<T>& object) {
  return object ? object->reference() : nullptr;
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
  return PlistValue(CommentedString(std::string(reference.value()), std::move(comment)));
}

// Field comparisons of the kinds' equality: references compare by identifier text alone, lists
// element by element in order, an absent list only with an absent one.
inline bool sameIdentifiers(const std::vector<ReferencePtr>& a, const std::vector<ReferencePtr>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ReferencePtr& x, const ReferencePtr& y) { return sameIdentifier(x, y); });
}

inline bool sameIdentifiers(const std::optional<std::vector<ReferencePtr>>& a,
                            const std::optional<std::vector<ReferencePtr>>& b) {
  if (!a || !b) return !a && !b;
  return sameIdentifiers(*a, *b);
}

// The comment of a link to a file element: its name, else its path; none when the reference is
// absent, does not resolve to an Element, or the element has neither.
template <class Element>
std::optional<std::string> nameOrPathOf(const ReferencePtr& reference) {
  auto element = reference ? reference->getObject<Element>() : nullptr;
  if (!element) return std::nullopt;
  return element->nameOrPath();
}

// The shared pointer that owns an object made by `create` or decoding (its reference's object
// link); null when the link no longer leads to this very object. Kinds use it to hand out back
// links (parent group, owning phase) to themselves.
template <class T>
std::shared_ptr<T> sharedSelf(const T& object) {
  auto linked = object.reference()->object();
  if (linked.get() != static_cast<const PBXObject*>(&object)) return nullptr;
  return std::shared_ptr<T>(linked, const_cast<T*>(&object));
}

// A weak back link compares by the linked objects' own equality; absent (or released) links
// equal only each other.
template <class T>
bool sameLinked(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
  auto x = a.lock();
  auto y = b.lock();
  if (!x || !y) return !x && !y;
  return x->isEqual(*y);
}

// Untyped dictionaries (build settings, attributes) compare as property lists; an absent optional
// dictionary counts as an empty one.
inline bool sameUntyped(const platform::PlistDictionary& a, const platform::PlistDictionary& b) {
  if (a.size() != b.size()) return false;
  for (const auto& entry : a) {
    auto found = std::find_if(b.begin(), b.end(), [&](const auto& other) { return other.first == entry.first; });
    if (found == b.end() || !(found->second == entry.second)) return false;
  }
  return true;
}

inline bool sameUntyped(const std::optional<platform::PlistDictionary>& a,
                        const std::optional<platform::PlistDictionary>& b) {
  static const platform::PlistDictionary kEmpty;
  return sameUntyped(a ? *a : kEmpty, b ? *b : kEmpty);
}

}  // namespace tessel
