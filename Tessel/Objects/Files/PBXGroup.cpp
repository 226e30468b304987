/*
 * Keeps a group's children as references into the project's store, resolving them when asked. It
 * edits the tree by creating objects, adding them to the store, setting their parent link and
 * appending their references. Reading a file fills only the references; assignParentToChildren
 * then rebuilds the parent links that fullPath climbs first. addFile needs the group's own full
 * path, so the group must reach a known location through parents or listing groups.
 */
#include "Tessel/Objects/Files/PBXGroup.hpp"

#include <algorithm>
#include <unordered_set>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Errors/TesselEditingError.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Project/Xcode.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

// The parts of a name between "/" separators, empty parts included ("" gives one empty part).
std::vector<std::string> nameParts(std::string_view name) {
  // Example: "A//B" gives "A", "", "B"; "A/" gives "A", ""; a name without "/" gives itself.
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t slash = name.find('/', start);
    parts.emplace_back(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// Compares by reference value, so a different pointer to the same identifier counts as listed;
// null entries are skipped.
bool listsReference(const std::vector<ReferencePtr>& references, const PBXObjectReference& reference) {
  return std::any_of(references.begin(), references.end(),
                     [&](const ReferencePtr& listed) { return listed && *listed == reference; });
}

// Whether a file reference of the store stands for the file at `filePath`: its path ends in the
// file's name and its full path is the file's path. A reference whose full path cannot be
// computed does not match.
bool pointsAt(const PBXFileReference& reference, const platform::FilePath& filePath,
              const platform::FilePath& sourceRoot) {
  // A cheap name check before computing the full path, which may climb through many groups; a
  // reference without a path skips it.
  if (reference.path) {
    auto last = lastPathPart(*reference.path);
    if (!last || *last != filePath.lastComponent()) return false;
  }
  std::optional<platform::FilePath> fullPath;
  // A reference whose location cannot be worked out counts as no match, so one broken reference
  // does not end the search over the store.
  try {
    fullPath = reference.fullPath(sourceRoot);
  } catch (const PBXProjError&) {
    return false;
  } catch (const PBXObjectError&) {
    return false;
  }
  // Both sides are normalized before comparing, so differently spelled forms of one path can
  // match.
  return fullPath && fullPath->normalized() == filePath.normalized();
}

}  // namespace

void PBXGroup::decode(ObjectDecoder& decoder) {
  // A group without "children" gets an empty list rather than keeping earlier references.
  childrenReferences = decoder.decodeReferencesIfPresent("children").value_or(std::vector<ReferencePtr>{});
  PBXFileElement::decode(decoder);
}

std::vector<std::shared_ptr<PBXFileElement>> PBXGroup::children() const {
  return resolveAll<PBXFileElement>(childrenReferences);
}

void PBXGroup::setChildren(const std::vector<std::shared_ptr<PBXFileElement>>& children) {
  childrenReferences = referencesOf(children);
}

// Looks only at direct children and compares `name` alone, so a child with only a path never
// matches; the first match in list order wins.
std::shared_ptr<PBXGroup> PBXGroup::group(std::string_view name) const {
  for (const auto& reference : childrenReferences) {
    if (auto child = resolved<PBXGroup>(reference); child && child->name == name) return child;
  }
  return nullptr;
}

std::shared_ptr<PBXFileReference> PBXGroup::file(std::string_view name) const {
  for (const auto& reference : childrenReferences) {
    if (auto child = resolved<PBXFileReference>(reference); child && child->name == name) return child;
  }
  return nullptr;
}

// Makes one group per "/"-separated part, each nested in the one before, and returns them
// outermost first. For example, "A/B" puts A under this group and B under A. Each part gets a new
// group even when a child of that name exists.
template <class Group>
std::vector<std::shared_ptr<Group>> PBXGroup::addChain(std::string_view name, bool withPath) {
  auto store = objects();
  std::vector<std::shared_ptr<Group>> made;
  std::shared_ptr<PBXGroup> holder = sharedSelf(*this);
  for (auto& part : nameParts(name)) {
    // Copied here, before part is moved into the new group's name on the next line.
    std::optional<std::string> partPath = withPath ? std::optional(part) : std::nullopt;
    auto group = PBXObject::create<Group>(PBXSourceTree::group(), std::move(part), std::move(partPath));
    group->parent = holder;
    (made.empty() ? static_cast<PBXGroup&>(*this) : *made.back()).childrenReferences.push_back(group->reference());
    store->add(group);
    made.push_back(group);
    holder = group;
  }
  return made;
}

std::vector<std::shared_ptr<PBXGroup>> PBXGroup::addGroup(std::string_view name, GroupAddingOptions options) {
  // With withoutFolder the groups get no path, so they add no folder to their children's full
  // paths.
  return addChain<PBXGroup>(name, !options.contains(GroupAddingOptions::withoutFolder));
}

std::vector<std::shared_ptr<PBXVariantGroup>> PBXGroup::addVariantGroup(std::string_view name) {
  return addChain<PBXVariantGroup>(name, false);
}

std::shared_ptr<PBXFileReference> PBXGroup::addFile(const platform::FilePath& filePath,
                                                    const PBXSourceTree& sourceTree,
                                                    const platform::FilePath& sourceRoot, bool override,
                                                    bool validatePresence) {
  auto store = objects();
  // This check and the group-location check below run before anything changes, so a throwing call
  // leaves the tree as it was.
  if (validatePresence && !filePath.exists()) throw TesselEditingError::unexistingFile(filePath);
  // A reference under a group without a location would point nowhere.
  auto groupPath = fullPath(sourceRoot);
  if (!groupPath) throw PBXProjError::invalidGroupPath(sourceRoot, path);

  if (override) {
    // Searches every file reference in the store, not only this group's children. A match keeps
    // its source tree, path and parent link.
    for (const auto& existing : store->fileReferences().objects()) {
      if (!pointsAt(*existing, filePath, sourceRoot)) continue;
      // The reference already says where the file is: it is listed here as it is.
      if (!listsReference(childrenReferences, *existing->reference())) {
        childrenReferences.push_back(existing->reference());
      }
      return existing;
    }
  }

  std::optional<std::string> filePathText;
  // Example: for a group at /src/App, a group tree turns /src/App/Views/A.swift into
  // "Views/A.swift". Absolute, SDK and developer trees store the path as given, and the remaining
  // trees store none.
  switch (sourceTree.kind()) {
    case PBXSourceTree::Case::group: filePathText = filePath.relative(*groupPath).string(); break;
    case PBXSourceTree::Case::sourceRoot: filePathText = filePath.relative(sourceRoot).string(); break;
    case PBXSourceTree::Case::absolute:
    case PBXSourceTree::Case::sdkRoot:
    case PBXSourceTree::Case::developerDir: filePathText = filePath.string(); break;
    case PBXSourceTree::Case::buildProductsDir:
    case PBXSourceTree::Case::none:
    case PBXSourceTree::Case::custom: break;
  }
  auto file = PBXObject::create<PBXFileReference>(sourceTree, filePath.lastComponent(), std::move(filePathText));
  // Both type keys get the type looked up for the extension; a file without an extension gets
  // neither.
  if (auto extension = filePath.extension()) {
    file->lastKnownFileType = Xcode::filetype(*extension);
    file->explicitFileType = file->lastKnownFileType;
  }
  store->add(file);
  file->parent = sharedSelf(*this);
  childrenReferences.push_back(file->reference());
  return file;
}

void PBXGroup::assignParentToChildren() {
  auto self = sharedSelf(*this);
  // Nothing is done for a group that is not held by a shared pointer.
  if (!self) return;
  struct Frame {
    std::shared_ptr<PBXGroup> group;
    std::vector<std::shared_ptr<PBXFileElement>> children;
    std::size_t next = 0;
  };
  // Depth first without recursion, so that deep trees cannot exhaust the stack; a group met again
  // (a children list that loops) is not walked a second time.
  std::unordered_set<const PBXGroup*> walked{this};
  std::vector<Frame> stack;
  stack.push_back({self, children()});
  while (!stack.empty()) {
    // Used only before any push, because push_back may move the stack's frames.
    Frame& frame = stack.back();
    if (frame.next == frame.children.size()) {
      stack.pop_back();
      continue;
    }
    auto child = frame.children[frame.next++];
    // The link is set even for a group already walked, so a child listed in several groups ends
    // with the last group visited as its parent.
    child->parent = frame.group;
    auto group = objectCast<PBXGroup>(child);
    if (group && walked.insert(group.get()).second) {
      auto grandchildren = group->children();
      stack.push_back({std::move(group), std::move(grandchildren)});
    }
  }
}

std::optional<std::string> PBXGroup::keyComment() const { return fileName(); }

void PBXGroup::plistFields(PlistFields& fields, const PBXProj& proj) const {
  PBXFileElement::plistFields(fields, proj);
  // Each child's comment is its name, else its path; for an unresolved child, or one with neither,
  // false means no comment.
  fields.identifiers("children", childrenReferences, [](const PBXObjectReference& child, std::string& out) {
    auto element = child.getObject<PBXFileElement>();
    if (!element) return false;
    const auto& name = element->nameOrPath();
    if (!name) return false;
    out += *name;
    return true;
  });
}

bool PBXGroup::sameFields(const PBXObject& other) const {
  auto group = dynamic_cast<const PBXGroup*>(&other);
  // Children are compared through their reference lists with sameIdentifiers, not by comparing the
  // child objects.
  return group && sameIdentifiers(childrenReferences, group->childrenReferences) && PBXFileElement::sameFields(other);
}

}  // namespace tessel
