/*
 * Ordering predicates for writing: file elements compare by display name (name, else path) using
 * Unicode order, with identifier order breaking ties or missing names; build files compare through
 * their file elements, and plain groups can go first.
 */
#include "Tessel/Objects/Project/PBXOutputSettings.hpp"

#include "Platform/UnicodeText.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

namespace {

bool identifierLess(const PBXObject& a, const PBXObject& b) { return platform::unicodeLess(a.uuid(), b.uuid()); }

}  // namespace

bool sortUsingNames(const PBXFileElement& a, const PBXFileElement& b) {
  const auto& left = a.name ? a.name : a.path;
  const auto& right = b.name ? b.name : b.path;
  // When either side has neither name nor path, identifier order alone decides, so the comparison
  // stays a strict order.
  if (!left || !right) return identifierLess(a, b);
  auto order = platform::compareUnicode(*left, *right);
  if (order != 0) return order < 0;
  return identifierLess(a, b);
}

bool sortUsingNames(const PBXBuildFile& a, const PBXBuildFile& b) {
  auto left = a.fileReference ? a.fileReference->getObject<PBXFileElement>() : nullptr;
  auto right = b.fileReference ? b.fileReference->getObject<PBXFileElement>() : nullptr;
  if (left && right) return sortUsingNames(*left, *right);
  // A missing or unresolved file reference on either side falls back to identifier order.
  return identifierLess(a, b);
}

bool sortGroupsFirst(const PBXFileElement& a, const PBXFileElement& b) {
  // Only plain groups count: variant and version groups sort among the files.
  bool leftGroup = a.kind() == ObjectKind::PBXGroup;
  bool rightGroup = b.kind() == ObjectKind::PBXGroup;
  if (leftGroup != rightGroup) return leftGroup;
  return sortUsingNames(a, b);
}

}  // namespace tessel
