#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Files/PBXContainerItem.hpp"
#include "Tessel/Objects/Files/PBXSourceTree.hpp"

namespace tessel {

// Base of every item of a project's file tree (files, groups, variant and version groups, proxies
// of other projects' products): a path, what it is relative to, and a few editor settings.
class PBXFileElement : public PBXContainerItem, public PlistSerializable {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXFileElement; }

  std::optional<PBXSourceTree> sourceTree;
  std::optional<std::string> path;
  std::optional<std::string> name;
  std::optional<bool> includeInIndex;
  std::optional<bool> usesTabs;
  std::optional<std::uint64_t> indentWidth;
  std::optional<std::uint64_t> tabWidth;
  std::optional<bool> wrapsLines;
  // The group that lists this element. Never written: rebuilt after a file is read
  // (assignParentToChildren) and set by the groups' adding operations.
  std::weak_ptr<PBXFileElement> parent;

  // The display name: `name`, else `path`.
  const std::optional<std::string>& nameOrPath() const { return name ? name : path; }
  std::optional<std::string> fileName() const { return nameOrPath(); }

  // Makes a group the parent of each of its resolvable children, depth first through subgroups.
  // Nothing for other elements. Children lists that loop are walked once.
  virtual void assignParentToChildren() {}

  // Where the element lies on disk, for a project whose source root is given: its path itself
  // (absolute tree), under the source root (source-root tree), or under the location of the group
  // that holds it (group tree); none for the other trees, or when a needed path is missing.
  // Throws PBXObjectError::orphaned for a group-relative element without parent that is in no
  // store, PBXProjError::invalidGroupPath when no group lists it (or the groups holding it loop).
  std::optional<platform::FilePath> fullPath(const platform::FilePath& sourceRoot) const;
  // The same for a source root given as text; the result in absolute form.
  std::optional<std::string> fullPathString(const std::string& sourceRoot) const;

  // The entry: "isa" and each set field of the element, "comments" included; the key's
  // comment is `name`. Subclasses start from it and add their own keys.
  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  // The fields, then the parent groups all the way up, pair by pair: a chain of any depth compares
  // without recursion, and parents that loop end the comparison.
  bool isEqual(const PBXObject& other) const final;

 protected:
  PBXFileElement() = default;
  explicit PBXFileElement(std::optional<PBXSourceTree> sourceTree, std::optional<std::string> path = std::nullopt,
                          std::optional<std::string> name = std::nullopt,
                          std::optional<bool> includeInIndex = std::nullopt,
                          std::optional<bool> usesTabs = std::nullopt,
                          std::optional<std::uint64_t> indentWidth = std::nullopt,
                          std::optional<std::uint64_t> tabWidth = std::nullopt,
                          std::optional<bool> wrapsLines = std::nullopt);
  // Reads "sourceTree", "name", "path", "includeInIndex", "usesTabs", "indentWidth", "tabWidth" and
  // "wrapsLines", then the container item's keys.
  void decode(ObjectDecoder& decoder) override;
  // Every field but the parent link: the class's own, then its base's. Kinds add their fields here.
  virtual bool sameFields(const PBXObject& other) const;

 private:
  std::optional<platform::FilePath> fullPath(const platform::FilePath& sourceRoot, bool asContainer) const;
};

// The last non-empty part of a path between "/" separators; none for a path of separators only.
std::optional<std::string> lastPathPart(std::string_view path);

}  // namespace tessel
