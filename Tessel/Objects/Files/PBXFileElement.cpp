#include "Tessel/Objects/Files/PBXFileElement.hpp"

#include <unordered_set>

#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Objects/Equality/LinkChain.hpp"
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

std::optional<platform::FilePath> PBXFileElement::fullPath(const platform::FilePath& sourceRoot) const {
  return fullPath(sourceRoot, false);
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
//
// Climbs from the element through its holders to the first location known without a holder, then
// joins the paths on the way back down. Without recursion and with one growing path, so that deep
// nesting costs neither stack nor time beyond its depth.
std::optional<platform::FilePath> PBXFileElement::fullPath(const platform::FilePath& sourceRoot,
                                                           bool asContainer) const {
  struct Step {
    std::shared_ptr<const PBXFileElement> holder;  // keeps the holder alive during the call
    const PBXFileElement* element;
    bool linked;  // the holder is the element's parent link, not a group found to list it
  };
  std::vector<Step> steps;
  // Each element is asked once: meeting one again means the groups loop.
  std::unordered_set<const PBXFileElement*> asked;
  std::optional<platform::FilePath> location;  // of the element the climb stopped at
  for (const PBXFileElement* at = this;;) {
    if (!at->sourceTree) break;
    const auto kind = at->sourceTree->kind();
    if (kind == PBXSourceTree::Case::absolute) {
      if (at->path) location = platform::FilePath(*at->path);
      break;
    }
    if (kind == PBXSourceTree::Case::sourceRoot) {
      if (at->path) location = sourceRoot + *at->path;
      break;
    }
    if (kind != PBXSourceTree::Case::group) break;
    if (!asked.insert(at).second) throw PBXProjError::invalidGroupPath(sourceRoot, at->path);
    if (auto holder = at->parent.lock()) {
      steps.push_back({holder, at, true});
      at = holder.get();
      continue;
    }
    auto store = at->objects();
    if (isMainGroup(*at, *store)) {
      location = at->path ? sourceRoot + *at->path : sourceRoot;
      break;
    }
    auto group = listingGroup(*at, *store);
    if (!group) throw PBXProjError::invalidGroupPath(sourceRoot, at->path);
    steps.push_back({group, at, false});
    at = group.get();
  }

  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    // A holder without a location puts a linked child at the source root; a listing group without
    // one leaves its child without one too.
    if (!location) {
      if (!step->linked) continue;
      location = sourceRoot;
    }
    const PBXFileElement& element = *step->element;
    auto variant = asContainer || step + 1 != steps.rend() ? nullptr : dynamic_cast<const PBXVariantGroup*>(&element);
    auto own = variant ? basePath(*variant) : element.path;
    if (own) *location += platform::FilePath(*own);
  }
  return location;
}

std::optional<std::string> lastPathPart(std::string_view path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t slash = path.rfind('/', end);
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(path.substr(start, end + 1 - start));
}

bool PBXFileElement::sameFields(const PBXObject& other) const {
  auto element = dynamic_cast<const PBXFileElement*>(&other);
  return element && sourceTree == element->sourceTree && path == element->path && name == element->name &&
         includeInIndex == element->includeInIndex && usesTabs == element->usesTabs &&
         indentWidth == element->indentWidth && tabWidth == element->tabWidth && wrapsLines == element->wrapsLines &&
         PBXContainerItem::isEqual(other);
}

bool PBXFileElement::isEqual(const PBXObject& other) const {
  auto element = dynamic_cast<const PBXFileElement*>(&other);
  if (!element || !sameFields(*element)) return false;
  return sameChains(
      parent.lock(), element->parent.lock(),
      [](const PBXFileElement& a, const PBXFileElement& b) { return a.sameFields(b); },
      [](const PBXFileElement& element) { return element.parent.lock(); });
}

}  // namespace tessel
