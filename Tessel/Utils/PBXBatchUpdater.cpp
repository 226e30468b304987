#include "Tessel/Utils/PBXBatchUpdater.hpp"

#include <algorithm>
#include <unordered_set>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Files/XCVersionGroup.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/Xcode.hpp"

namespace tessel {

using platform::FilePath;

namespace {

bool lists(const PBXGroup& group, const PBXObjectReference& reference) {
  return std::any_of(group.childrenReferences.begin(), group.childrenReferences.end(),
                     [&](const ReferencePtr& child) { return child && *child == reference; });
}

// Whether a group of any kind lists the file reference.
bool listedByAGroup(const PBXFileReference& file, const PBXObjects& store) {
  const PBXObjectReference& reference = *file.reference();
  if (auto parent = std::dynamic_pointer_cast<PBXGroup>(file.parent.lock()); parent && lists(*parent, reference)) {
    return true;
  }
  auto listedIn = [&](const auto& table) {
    for (const auto& entry : table) {
      if (lists(entry.second, reference)) return true;
    }
    return false;
  };
  return listedIn(store.groups()) || listedIn(store.variantGroups()) || listedIn(store.versionGroups());
}

FilePath joined(const std::vector<std::string>& components, std::size_t from, std::size_t to) {
  return FilePath::fromComponents(std::vector<std::string>(components.begin() + static_cast<std::ptrdiff_t>(from),
                                                           components.begin() + static_cast<std::ptrdiff_t>(to)));
}

}  // namespace

std::map<FilePath, ReferencePtr>& PBXBatchUpdater::lazilyInstantiateObjectReferences() {
  if (references_) return *references_;
  std::map<FilePath, ReferencePtr> references;
  for (const auto& file : objects_->fileReferences().objects()) {
    std::optional<FilePath> fullPath;
    try {
      fullPath = file->fullPath(sourceRoot_);
    } catch (const PBXProjError& error) {
      // A reference that no group of the tree holds has no location to be found by; it must not
      // stop files from being added.
      if (error.kind() == PBXProjError::Case::invalidGroupPath) continue;
      throw;
    }
    // Of several references to one file, the first by identifier is kept.
    if (fullPath) references.emplace(std::move(*fullPath), file->reference());
  }
  references_ = std::move(references);
  return *references_;
}

std::map<FilePath, std::shared_ptr<PBXGroup>>& PBXBatchUpdater::lazilyInstantiateGroups() {
  if (groups_) return *groups_;
  // The groups of the navigator tree in tree order, so that of several groups sharing a folder (a
  // group without a path of its own shares its parent's) the outermost is kept. Groups outside the
  // tree are not shown, so files are not put into them.
  std::map<FilePath, std::shared_ptr<PBXGroup>> groups;
  std::unordered_set<const PBXGroup*> walked;
  for (const auto& project : objects_->projects().objects()) {
    auto mainGroup = project->mainGroupReference ? project->mainGroupReference->getObject<PBXGroup>() : nullptr;
    std::vector<std::shared_ptr<PBXGroup>> stack;
    if (mainGroup) stack.push_back(mainGroup);
    while (!stack.empty()) {
      auto group = std::move(stack.back());
      stack.pop_back();
      if (!walked.insert(group.get()).second) continue;
      if (auto fullPath = group->fullPath(sourceRoot_)) groups.emplace(std::move(*fullPath), group);
      const auto& children = group->childrenReferences;
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto subgroup = *child ? (*child)->getObject<PBXGroup>() : nullptr;
        if (subgroup && subgroup->kind() == ObjectKind::PBXGroup) stack.push_back(std::move(subgroup));
      }
    }
  }
  groups_ = std::move(groups);
  return *groups_;
}

std::pair<std::shared_ptr<PBXGroup>, FilePath> PBXBatchUpdater::groupAndGroupPathForFile(const FilePath& filePath,
                                                                                         PBXProject& project) {
  const FilePath folder = filePath.parent();
  auto& groups = lazilyInstantiateGroups();
  if (auto found = groups.find(folder); found != groups.end()) return {found->second, folder};

  // The nearest folder above that has a group; the groups below it are made.
  const std::vector<std::string> components = folder.components();
  for (std::size_t count = components.size(); count >= 1; --count) {
    FilePath prefix = joined(components, 0, count);
    auto found = groups.find(prefix);
    if (found == groups.end()) continue;
    std::vector<std::string> rest(components.begin() + static_cast<std::ptrdiff_t>(count), components.end());
    auto group = createChildGroups(found->second, prefix, rest);
    return {group, prefix + FilePath::fromComponents(rest)};
  }

  // No group holds the folder. Only a folder inside the main group's can be given groups: any
  // other would need groups without a name or path.
  if (!project.mainGroupReference) throw PBXObjectError::objectNotFound("");
  auto mainGroup = project.mainGroupReference->getThrowingObject<PBXGroup>();
  auto root = mainGroup->fullPath(sourceRoot_);
  if (!root) throw PBXProjError::invalidGroupPath(sourceRoot_, mainGroup->path);
  const std::vector<std::string> rootComponents = root->components();
  if (rootComponents.size() > components.size() ||
      !std::equal(rootComponents.begin(), rootComponents.end(), components.begin())) {
    throw PBXProjError::invalidGroupPath(sourceRoot_, filePath.string());
  }
  std::vector<std::string> rest(components.begin() + static_cast<std::ptrdiff_t>(rootComponents.size()),
                                components.end());
  auto group = createChildGroups(mainGroup, *root, rest);
  return {group, *root + FilePath::fromComponents(rest)};
}

std::shared_ptr<PBXGroup> PBXBatchUpdater::createChildGroups(const std::shared_ptr<PBXGroup>& group,
                                                             const FilePath& groupPath,
                                                             const std::vector<std::string>& parts) {
  // Every piece names a group and its folder: an empty one would make a group without either.
  for (const auto& part : parts) {
    if (part.empty() || part.front() == '/' || part.back() == '/' || part.find("//") != std::string::npos) {
      throw PBXProjError::invalidGroupPath(sourceRoot_, groupPath.string() + "/" + part);
    }
  }
  auto working = group;
  FilePath workingPath = groupPath;
  for (const auto& part : parts) {
    // Every group made is entered, also those inside a part with "/", so none is made twice.
    for (auto& made : working->addGroup(part)) {
      workingPath = workingPath + *made->path;
      if (groups_) groups_->insert_or_assign(workingPath, made);
      working = std::move(made);
    }
  }
  return working;
}

std::shared_ptr<PBXFileReference> PBXBatchUpdater::fileReference(const FilePath& filePath) {
  auto& references = lazilyInstantiateObjectReferences();
  auto found = references.find(filePath);
  if (found == references.end()) return nullptr;
  // A reference removed from the store since is no longer there to be reused.
  return objects_->fileReferences().find(found->second->value());
}

std::shared_ptr<PBXFileReference> PBXBatchUpdater::existingFileReference(const FilePath& filePath,
                                                                         const std::shared_ptr<PBXGroup>& group) {
  auto file = fileReference(filePath);
  if (!file) return nullptr;
  // A reference no group lists is put where it belongs; one already in the tree stays where it is,
  // listed once.
  if (!listedByAGroup(*file, *objects_)) {
    group->childrenReferences.push_back(file->reference());
    file->parent = group;
  }
  return file;
}

std::shared_ptr<PBXFileReference> PBXBatchUpdater::addFile(const std::shared_ptr<PBXGroup>& group,
                                                           const FilePath& groupPath, const FilePath& filePath,
                                                           const PBXSourceTree& sourceTree) {
  if (auto existing = existingFileReference(filePath, group)) return existing;

  std::optional<std::string> path;
  switch (sourceTree.kind()) {
    case PBXSourceTree::Case::absolute: path = filePath.string(); break;
    case PBXSourceTree::Case::group: path = filePath.relative(groupPath).string(); break;
    case PBXSourceTree::Case::sourceRoot: path = filePath.relative(sourceRoot_).string(); break;
    default: break;
  }
  auto file = PBXObject::create<PBXFileReference>(sourceTree, filePath.lastComponent(), std::move(path));
  if (auto extension = filePath.extension()) {
    file->lastKnownFileType = Xcode::filetype(*extension);
    file->explicitFileType = file->lastKnownFileType;
  }
  objects_->add(file);
  file->parent = group;
  if (references_) references_->insert_or_assign(filePath, file->reference());
  if (!lists(*group, *file->reference())) group->childrenReferences.push_back(file->reference());
  return file;
}

std::shared_ptr<PBXFileReference> PBXBatchUpdater::addFile(PBXProject& project, const FilePath& filePath,
                                                           const PBXSourceTree& sourceTree) {
  // A file the tree already holds needs no group.
  if (auto existing = fileReference(filePath); existing && listedByAGroup(*existing, *objects_)) return existing;
  auto [group, groupPath] = groupAndGroupPathForFile(filePath, project);
  return addFile(group, groupPath, filePath, sourceTree);
}

std::shared_ptr<PBXFileReference> PBXBatchUpdater::addFile(const std::shared_ptr<PBXGroup>& group,
                                                           const std::string& fileName,
                                                           const PBXSourceTree& sourceTree) {
  auto groupPath = group->fullPath(sourceRoot_);
  if (!groupPath) throw PBXProjError::invalidGroupPath(sourceRoot_, group->path);
  return addFile(group, *groupPath, *groupPath + fileName, sourceTree);
}

}  // namespace tessel
