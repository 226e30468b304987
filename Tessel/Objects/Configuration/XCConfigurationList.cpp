/*
 * Keeps a project's or target's build configurations as references and resolves them on demand. It
 * finds the object that owns the list by searching the store's project and target tables for one
 * whose list link matches this list's own reference. That owner names the list in its comment,
 * which plistComment, keyComment and appendKeyCommentIn all build through commentIn. plistFields
 * writes the configuration identifiers, each commented with its configuration's name.
 * addDefaultConfigurations and the owner lookup both need the list to be in a store.
 */
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"

#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"
#include "Tessel/Objects/Targets/PBXLegacyTarget.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

// The first object of a table whose list link is this list.
template <class Owner>
std::shared_ptr<PBXObject> ownerIn(const TableView<Owner>& table, const PBXObjectReference& list) {
  // Every call scans the whole table, so the cost of finding an owner grows with the number of
  // projects and targets.
  for (const auto& [identifier, object] : table.table()) {
    const auto& link = static_cast<const Owner&>(*object).buildConfigurationListReference;
    // Links to one identifier mostly share the list's own reference.
    if (link && (link.get() == &list || *link == list)) return object;
  }
  return nullptr;
}

}  // namespace

XCConfigurationList::XCConfigurationList(const std::vector<std::shared_ptr<XCBuildConfiguration>>& buildConfigurations,
                                         std::optional<std::string> defaultConfigurationName,
                                         bool defaultConfigurationIsVisible)
    : buildConfigurationReferences(referencesOf(buildConfigurations)),
      defaultConfigurationIsVisible(defaultConfigurationIsVisible),
      defaultConfigurationName(std::move(defaultConfigurationName)) {}

void XCConfigurationList::decode(ObjectDecoder& decoder) {
  buildConfigurationReferences = decoder.decodeReferences("buildConfigurations");
  defaultConfigurationIsVisible = decoder.decodeIntBoolIfPresent("defaultConfigurationIsVisible").value_or(false);
  defaultConfigurationName = decoder.decodeStringIfPresent("defaultConfigurationName");
  PBXObject::decode(decoder);
}

std::vector<std::shared_ptr<XCBuildConfiguration>> XCConfigurationList::buildConfigurations() const {
  return resolveAll<XCBuildConfiguration>(buildConfigurationReferences);
}

void XCConfigurationList::setBuildConfigurations(
    const std::vector<std::shared_ptr<XCBuildConfiguration>>& configurations) {
  buildConfigurationReferences = referencesOf(configurations);
}

std::shared_ptr<XCBuildConfiguration> XCConfigurationList::configuration(std::string_view name) const {
  // This goes through buildConfigurations(), so references that do not resolve are skipped, and
  // the first match in list order wins.
  for (const auto& configuration : buildConfigurations()) {
    if (configuration->name == name) return configuration;
  }
  return nullptr;
}

std::vector<std::shared_ptr<XCBuildConfiguration>> XCConfigurationList::addDefaultConfigurations() {
  auto store = objects();
  auto debug = PBXObject::create<XCBuildConfiguration>("Debug");
  auto release = PBXObject::create<XCBuildConfiguration>("Release");
  // Both configurations enter the store before the list points at them, so every new reference
  // resolves.
  store->add(debug);
  store->add(release);
  auto configurations = buildConfigurations();
  configurations.push_back(debug);
  configurations.push_back(release);
  setBuildConfigurations(configurations);
  return {debug, release};
}

std::shared_ptr<PBXObject> XCConfigurationList::objectWithConfigurationList() const {
  auto store = objects();
  // The list's own reference is the value each owner's link is compared against.
  const auto& list = *reference();
  // Projects are searched first, so a list linked from both a project and a target is reported as
  // the project's.
  if (auto owner = ownerIn(store->projects(), list)) return owner;
  if (auto owner = ownerIn(store->nativeTargets(), list)) return owner;
  if (auto owner = ownerIn(store->aggregateTargets(), list)) return owner;
  return ownerIn(store->legacyTargets(), list);
}

// Without a document, a project owner is named by its `name` field.
std::optional<std::string> XCConfigurationList::plistComment() const { return commentIn(nullptr); }

std::optional<std::string> XCConfigurationList::commentIn(const PBXProj* proj) const {
  auto owner = objectWithConfigurationList();
  if (auto project = std::dynamic_pointer_cast<PBXProject>(owner)) {
    // For example, a project named "App" gives `Build configuration list for PBXProject "App"`.
    // With a document, the name comes from nameInComments instead.
    return "Build configuration list for PBXProject \"" + (proj ? project->nameInComments(*proj) : project->name) + "\"";
  }
  if (auto target = std::dynamic_pointer_cast<PBXTarget>(owner)) {
    // A target is named by its isa, such as PBXNativeTarget or PBXAggregateTarget, followed by its
    // `name` in quotes.
    return "Build configuration list for " + std::string(target->isa()) + " \"" + target->name + "\"";
  }
  // No owner, or an owner of another kind, gives no comment.
  return std::nullopt;
}

std::optional<std::string> XCConfigurationList::keyComment() const { return plistComment(); }

bool XCConfigurationList::appendKeyCommentIn(const PBXProj& proj, std::string& out) const {
  auto comment = commentIn(&proj);
  // Returns false and leaves `out` untouched when the list has no owner.
  if (!comment) return false;
  out += *comment;
  return true;
}

void XCConfigurationList::plistFields(PlistFields& fields, const PBXProj&) const {
  fields.text("isa", isa());
  fields.identifiers("buildConfigurations", buildConfigurationReferences,
                     [](const PBXObjectReference& listed, std::string& out) {
                       auto configuration = listed.getObject<XCBuildConfiguration>();
                       if (!configuration) return false;
                       out += configuration->name;
                       return true;
                     });
  fields.flag("defaultConfigurationIsVisible", defaultConfigurationIsVisible);
  fields.textIfPresent("defaultConfigurationName", defaultConfigurationName);
}

bool XCConfigurationList::isEqual(const PBXObject& other) const {
  auto list = dynamic_cast<const XCConfigurationList*>(&other);
  // Configurations are compared through their references' identifiers rather than by resolving
  // them, and in list order.
  return list && sameIdentifiers(buildConfigurationReferences, list->buildConfigurationReferences) &&
         defaultConfigurationIsVisible == list->defaultConfigurationIsVisible &&
         defaultConfigurationName == list->defaultConfigurationName && PBXObject::isEqual(other);
}

}  // namespace tessel
