#pragma once

#include <unordered_set>
#include <vector>

namespace tessel {

// The elements in their order, each kept only at its first occurrence.
template <class T, class Hash = std::hash<T>>
std::vector<T> uniqued(const std::vector<T>& elements) {
  std::unordered_set<T, Hash> seen;
  seen.reserve(elements.size());
  std::vector<T> result;
  result.reserve(elements.size());
  for (const T& element : elements) {
    if (seen.insert(element).second) result.push_back(element);
  }
  return result;
}

}  // namespace tessel
