#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Objects/Files/PBXFileElement.hpp"

namespace tessel {

class PBXFileReference;
class PBXVariantGroup;

// Options of PBXGroup::addGroup, a set with the usual set operations.
class GroupAddingOptions {
 public:
  // The new groups get a name only, no path.
  static const GroupAddingOptions withoutFolder;

  constexpr GroupAddingOptions() = default;
  constexpr explicit GroupAddingOptions(std::int64_t rawValue) : rawValue_(rawValue) {}
  constexpr GroupAddingOptions(std::initializer_list<GroupAddingOptions> options) {
    for (auto option : options) rawValue_ |= option.rawValue_;
  }

  constexpr std::int64_t rawValue() const { return rawValue_; }
  constexpr bool empty() const { return rawValue_ == 0; }
  constexpr bool contains(GroupAddingOptions other) const { return (rawValue_ & other.rawValue_) == other.rawValue_; }
  constexpr bool isSubset(GroupAddingOptions of) const { return of.contains(*this); }
  constexpr bool isSuperset(GroupAddingOptions of) const { return contains(of); }
  constexpr void insert(GroupAddingOptions other) { rawValue_ |= other.rawValue_; }
  constexpr void remove(GroupAddingOptions other) { rawValue_ &= ~other.rawValue_; }

  friend constexpr GroupAddingOptions operator|(GroupAddingOptions a, GroupAddingOptions b) {
    return GroupAddingOptions(a.rawValue_ | b.rawValue_);
  }
  friend constexpr GroupAddingOptions operator&(GroupAddingOptions a, GroupAddingOptions b) {
    return GroupAddingOptions(a.rawValue_ & b.rawValue_);
  }
  friend constexpr GroupAddingOptions operator^(GroupAddingOptions a, GroupAddingOptions b) {
    return GroupAddingOptions(a.rawValue_ ^ b.rawValue_);
  }
  constexpr bool operator==(const GroupAddingOptions&) const = default;

 private:
  std::int64_t rawValue_ = 0;
};

inline constexpr GroupAddingOptions GroupAddingOptions::withoutFolder{1};

// A folder of the project navigator: a file element with an ordered list of children (file
// references, groups, variant and version groups).
//
// A group is made without children; to make one with children, set `setChildren` and then call
// `assignParentToChildren`, which makes the group their parent.
class PBXGroup : public PBXFileElement {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXGroup; }

  // "children", in navigator order.
  std::vector<ReferencePtr> childrenReferences;

  // The children that resolve to file elements, in order; the others are left out.
  std::vector<std::shared_ptr<PBXFileElement>> children() const;
  // Lists exactly these elements; parent links are left as they are.
  void setChildren(const std::vector<std::shared_ptr<PBXFileElement>>& children);

  // The first child group (of any group kind) whose name is exactly this; none when no child is.
  std::shared_ptr<PBXGroup> group(std::string_view name) const;
  // The first child file reference whose name is exactly this; a path alone does not count.
  std::shared_ptr<PBXFileReference> file(std::string_view name) const;

  // Adds a chain of new groups, one per "/"-separated part of the name (empty parts included),
  // each listed by the one before and the first by this group; all join the store. Existing
  // groups are never reused. Throws PBXObjectError::orphaned when this group is in no store.
  std::vector<std::shared_ptr<PBXGroup>> addGroup(std::string_view name, GroupAddingOptions options = {});
  // The same with variant groups, which get a name and no path.
  std::vector<std::shared_ptr<PBXVariantGroup>> addVariantGroup(std::string_view name);

  // Adds the file at `filePath` as a file reference listed by this group, in the tree given.
  // With `override`, a reference of the store that already points at the same file is listed
  // (once) and returned as it is. Throws PBXObjectError::orphaned (group in no store),
  // TesselEditingError::unexistingFile (with `validatePresence`, nothing on disk at the path),
  // PBXProjError::invalidGroupPath (this group has no full path) and the errors of fullPath.
  // Nothing changes when it throws.
  std::shared_ptr<PBXFileReference> addFile(const platform::FilePath& filePath, const PBXSourceTree& sourceTree,
                                            const platform::FilePath& sourceRoot, bool override,
                                            bool validatePresence);

  void assignParentToChildren() override;

  // "isa", the element's keys and "children" (always); the key's comment is the name, else the path.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

 protected:
  PBXGroup() = default;
  explicit PBXGroup(std::optional<PBXSourceTree> sourceTree, std::optional<std::string> name = std::nullopt,
                    std::optional<std::string> path = std::nullopt)
      : PBXFileElement(std::move(sourceTree), std::move(path), std::move(name)) {}
  void decode(ObjectDecoder& decoder) override;
  bool sameFields(const PBXObject& other) const override;

 private:
  template <class Group>
  std::vector<std::shared_ptr<Group>> addChain(std::string_view name, bool withPath);
};

}  // namespace tessel
