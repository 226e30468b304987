#include "Tessel/Objects/Files/PBXFileElement.hpp"

#include <unordered_set>

#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

PBXFileElement::PBXFileElement(std::optional<PBXSourceTree> sourceTree, std::optional<std::string> path,
                               std::optional<std::string> name, std::optional<bool> includeInIndex,
                               std::optional<bool> usesTabs, std::optional<std::uint64_t> indentWidth,
                               std::optional<std::uint64_t> tabWidth, std::optional<bool> wrapsLines)
    : sourceTree(std::move(sourceTree)),
      path(std::move(path)),
      name(std::move(name)),
      includeInIndex(includeInIndex),
      usesTabs(usesTabs),
      indentWidth(indentWidth),
      tabWidth(tabWidth),
      wrapsLines(wrapsLines) {}

void PBXFileElement::decode(ObjectDecoder& decoder) {
  if (auto text = decoder.decodeStringIfPresent("sourceTree")) {
    sourceTree = PBXSourceTree(*text);
  } else {
    sourceTree.reset();
  }
  name = decoder.decodeStringIfPresent("name");
  path = decoder.decodeStringIfPresent("path");
  includeInIndex = decoder.decodeIntBoolIfPresent("includeInIndex");
  usesTabs = decoder.decodeIntBoolIfPresent("usesTabs");
  indentWidth = decoder.decodeIntIfPresent("indentWidth");
  tabWidth = decoder.decodeIntIfPresent("tabWidth");
  wrapsLines = decoder.decodeIntBoolIfPresent("wrapsLines");
  PBXContainerItem::decode(decoder);
}

std::optional<std::string> PBXFileElement::keyComment() const { return name; }

void PBXFileElement::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  // A user's comment on a file is kept: dropping it on save would lose what Xcode shows.
  fields.textIfPresent("comments", comments);
  fields.textIfPresent("name", name);
  fields.textIfPresent("path", path);
  if (sourceTree) fields.text("sourceTree", sourceTree->description());
  fields.flagIfPresent("includeInIndex", includeInIndex);
  fields.flagIfPresent("usesTabs", usesTabs);
  fields.numberIfPresent("indentWidth", indentWidth);
  fields.numberIfPresent("tabWidth", tabWidth);
  fields.flagIfPresent("wrapsLines", wrapsLines);
}

// The elements whose location one fullPath call has asked for: the chain of holders is linear, so
// meeting one again means the groups loop.
struct PBXFileElement::PathWalk {
  std::unordered_set<const PBXFileElement*> asked;
};

std::optional<platform::FilePath> PBXFileElement::fullPath(const platform::FilePath& sourceRoot) const {
  PathWalk walk;
  return fullPath(sourceRoot, walk, false);
}

std::optional<std::string> PBXFileElement::fullPathString(const std::string& sourceRoot) const {
  auto result = fullPath(platform::FilePath(sourceRoot));
  if (!result) return std::nullopt;
  return result->absolute().string();
}

namespace {

// The path of a variant group's child named "Base", which stands for the variant group.
std::optional<std::string> basePath(const PBXVariantGroup& group) {
  for (const auto& reference : group.childrenReferences) {
    auto child = resolved<PBXFileElement>(reference);
    if (child && child->name == "Base") return child->path;
  }
  return std::nullopt;
}

bool isMainGroup(const PBXFileElement& element, const PBXObjects& store) {
  for (const auto& project : store.projects().objects()) {
    auto mainGroup = resolved<PBXGroup>(project->mainGroupReference);
    if (mainGroup && static_cast<const PBXObject*>(mainGroup.get()) == &element) return true;
  }
  return false;
}

// The first plain group of the store that lists the element.
std::shared_ptr<PBXGroup> listingGroup(const PBXFileElement& element, const PBXObjects& store) {
  for (const auto& group : store.groups().objects()) {
    for (const auto& child : group->childrenReferences) {
      if (child && *child == *element.reference()) return group;
    }
  }
  return nullptr;
}

}  // namespace

// `asContainer`: the location asked for is that of a holder, under which its children lie. It
// differs from the full path only for a variant group, whose full path is its "Base" file's.
std::optional<platform::FilePath> PBXFileElement::fullPath(const platform::FilePath& sourceRoot, PathWalk& walk,
                                                           bool asContainer) const {
  if (!sourceTree) return std::nullopt;
  switch (sourceTree->kind()) {
    case PBXSourceTree::Case::absolute:
      return path ? std::optional(platform::FilePath(*path)) : std::nullopt;
    case PBXSourceTree::Case::sourceRoot:
      return path ? std::optional(sourceRoot + *path) : std::nullopt;
    case PBXSourceTree::Case::group:
      break;
    default:
      return std::nullopt;
  }
  if (!walk.asked.insert(this).second) throw PBXProjError::invalidGroupPath(sourceRoot, path);

  platform::FilePath base = sourceRoot;
  if (auto holder = parent.lock()) {
    if (auto location = holder->fullPath(sourceRoot, walk, true)) base = *location;
  } else {
    auto store = objects();
    if (isMainGroup(*this, *store)) return path ? sourceRoot + *path : sourceRoot;
    auto group = listingGroup(*this, *store);
    if (!group) throw PBXProjError::invalidGroupPath(sourceRoot, path);
    auto location = static_cast<const PBXFileElement&>(*group).fullPath(sourceRoot, walk, true);
    if (!location) return std::nullopt;
    base = *location;
  }

  auto variant = asContainer ? nullptr : dynamic_cast<const PBXVariantGroup*>(this);
  auto own = variant ? basePath(*variant) : path;
  return own ? base + *own : base;
}

std::optional<std::string> lastPathPart(std::string_view path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t slash = path.rfind('/', end);
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(path.substr(start, end + 1 - start));
}

bool PBXFileElement::isEqual(const PBXObject& other) const {
  auto element = dynamic_cast<const PBXFileElement*>(&other);
  return element && sourceTree == element->sourceTree && path == element->path && name == element->name &&
         includeInIndex == element->includeInIndex && usesTabs == element->usesTabs &&
         indentWidth == element->indentWidth && tabWidth == element->tabWidth && wrapsLines == element->wrapsLines &&
         sameLinked(parent, element->parent) && PBXContainerItem::isEqual(other);
}

}  // namespace tessel
