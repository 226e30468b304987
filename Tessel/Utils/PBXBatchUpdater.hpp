#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Files/PBXSourceTree.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class PBXObjects;
class PBXProject;
class PBXGroup;
class PBXFileReference;

// Adds many files to one project cheaply. Given a file's full path it finds the group that stands
// for the file's folder, makes the groups missing between the nearest existing one and that
// folder, and adds a file reference, or reuses the one the project already has for that path.
//
// Full paths are those PBXFileElement::fullPath gives with the updater's source root, compared as
// text: callers pass file paths in the same form (absolute when the source root is). The full
// paths of the store's groups and file references are computed once, on first use, and the
// updater's own additions are entered as they are made; changes made by other code meanwhile are
// not seen. One updater serves one thread.
class PBXBatchUpdater {
 public:
  PBXBatchUpdater(std::shared_ptr<PBXObjects> objects, platform::FilePath sourceRoot)
      : objects_(std::move(objects)), sourceRoot_(std::move(sourceRoot)) {}

  const std::shared_ptr<PBXObjects>& objects() const { return objects_; }
  const platform::FilePath& sourceRoot() const { return sourceRoot_; }

  // The file reference for the file at `filePath`, in the group of its folder (made as needed,
  // under the nearest group whose folder holds it). A file reference some group already lists for
  // that path is returned as it is, and nothing is made. PBXProjError::invalidGroupPath when the
  // file lies outside the project's main group's folder (or that group has no folder); the errors
  // of computing full paths are passed on.
  std::shared_ptr<PBXFileReference> addFile(PBXProject& project, const platform::FilePath& filePath,
                                            const PBXSourceTree& sourceTree);
  // The file reference for the file named `fileName` in the group's folder, listed by that group.
  // PBXProjError::invalidGroupPath when the group has no folder.
  std::shared_ptr<PBXFileReference> addFile(const std::shared_ptr<PBXGroup>& group, const std::string& fileName,
                                            const PBXSourceTree& sourceTree);
  // A chain of new groups below `group`, whose folder is `groupPath`, one per "/"-separated piece of
  // the parts, and the deepest of them; `group` itself for no parts. Existing groups are never
  // reused. PBXProjError::invalidGroupPath, before anything is made, for an empty piece;
  // PBXObjectError::orphaned when the group to extend is in no store.
  std::shared_ptr<PBXGroup> createChildGroups(const std::shared_ptr<PBXGroup>& group,
                                              const platform::FilePath& groupPath,
                                              const std::vector<std::string>& parts);

 private:
  // The group standing for the file's folder (made as needed) and that folder.
  std::pair<std::shared_ptr<PBXGroup>, platform::FilePath> groupAndGroupPathForFile(const platform::FilePath& filePath,
                                                                                    PBXProject& project);
  std::shared_ptr<PBXFileReference> addFile(const std::shared_ptr<PBXGroup>& group, const platform::FilePath& groupPath,
                                            const platform::FilePath& filePath, const PBXSourceTree& sourceTree);
  // The store's file reference for the file at that path; none when there is none.
  std::shared_ptr<PBXFileReference> fileReference(const platform::FilePath& filePath);
  // The store's file reference for the file at that path, listed by the group (which becomes its
  // parent) unless some group already lists it; none when there is none.
  std::shared_ptr<PBXFileReference> existingFileReference(const platform::FilePath& filePath,
                                                          const std::shared_ptr<PBXGroup>& group);
  std::map<platform::FilePath, ReferencePtr>& lazilyInstantiateObjectReferences();
  std::map<platform::FilePath, std::shared_ptr<PBXGroup>>& lazilyInstantiateGroups();

  std::shared_ptr<PBXObjects> objects_;
  platform::FilePath sourceRoot_;
  std::optional<std::map<platform::FilePath, ReferencePtr>> references_;
  std::optional<std::map<platform::FilePath, std::shared_ptr<PBXGroup>>> groups_;
};

}  // namespace tessel
