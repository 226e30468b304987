#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Tessel/Objects/Project/IdentifierText.hpp"
#include "Tessel/Objects/Project/ObjectKind.hpp"
#include "Tessel/Objects/Project/PBXObject.hpp"

namespace tessel {

class PBXProject;
class PBXReferenceProxy;
class PBXFileReference;
class XCVersionGroup;
class PBXVariantGroup;
class PBXGroup;
class XCBuildConfiguration;
class XCConfigurationList;
class PBXLegacyTarget;
class PBXAggregateTarget;
class PBXNativeTarget;
class PBXTargetDependency;
class PBXContainerItemProxy;
class PBXBuildRule;
class PBXBuildFile;
class PBXCopyFilesBuildPhase;
class PBXShellScriptBuildPhase;
class PBXResourcesBuildPhase;
class PBXFrameworksBuildPhase;
class PBXHeadersBuildPhase;
class PBXSourcesBuildPhase;
class PBXRezBuildPhase;
class XCRemoteSwiftPackageReference;
class XCSwiftPackageProductDependency;
class PBXTarget;
class PBXBuildPhase;
struct PBXBuildPhaseFile;

// One table of the store: objects by identifier, in identifier order, held in one sorted array
// (a file's tables are filled in one pass and then mostly read).
class ObjectTable {
 public:
  using Entry = std::pair<IdentifierText, std::shared_ptr<PBXObject>>;
  using const_iterator = std::vector<Entry>::const_iterator;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator find(std::string_view identifier) const;

  // Files the object under the identifier, replacing an object already there.
  void insertOrAssign(std::string_view identifier, std::shared_ptr<PBXObject> object);
  void erase(const_iterator position) { entries_.erase(position); }
  // Many objects at once: appended as they come, then put in order once; of objects under the
  // same identifier, the last one appended stays.
  void append(std::string_view identifier, std::shared_ptr<PBXObject> object) {
    entries_.emplace_back(IdentifierText(identifier), std::move(object));
  }
  void restoreOrder();
  void reserve(std::size_t count) { entries_.reserve(count); }

 private:
  std::vector<Entry> entries_;
};

// A snapshot of one table, seen as objects of the table's class. Taking it copies nothing; the
// store copies a table only when it changes one that a snapshot still shares.
template <class T>
class TableView {
 public:
  explicit TableView(std::shared_ptr<const ObjectTable> table) : table_(std::move(table)) {}

  class iterator {
   public:
    explicit iterator(ObjectTable::const_iterator it) : it_(it) {}
    std::pair<std::string_view, T&> operator*() const {
      return {it_->first.view(), static_cast<T&>(*it_->second)};
    }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& other) const { return it_ == other.it_; }

   private:
    ObjectTable::const_iterator it_;
  };

  iterator begin() const { return iterator(table_->begin()); }
  iterator end() const { return iterator(table_->end()); }
  std::size_t size() const { return table_->size(); }
  bool empty() const { return table_->empty(); }
  std::shared_ptr<T> find(std::string_view identifier) const {
    auto it = table_->find(identifier);
    return it == table_->end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  // The objects in identifier order.
  std::vector<std::shared_ptr<T>> objects() const {
    std::vector<std::shared_ptr<T>> result;
    result.reserve(table_->size());
    for (const auto& entry : *table_) result.push_back(std::static_pointer_cast<T>(entry.second));
    return result;
  }
  const ObjectTable& table() const { return *table_; }

 private:
  std::shared_ptr<const ObjectTable> table_;
};

// The object store of one project file: it owns every object, one table per kind, each ordered by
// identifier so that every walk is the same on every run. One recursive lock guards the tables, so
// objects may be added from several threads while a file is read.
class PBXObjects : public std::enable_shared_from_this<PBXObjects> {
 public:
  // A store holding the given objects, added one by one.
  static std::shared_ptr<PBXObjects> make(const std::vector<std::shared_ptr<PBXObject>>& objects = {});

  PBXObjects(const PBXObjects&) = delete;
  PBXObjects& operator=(const PBXObjects&) = delete;

  // Files the object in the table of its kind under its identifier (replacing an object already
  // there under that identifier) and links its reference to this store. Throws
  // PBXObjectError::unknownElement for an object of a base class, which has no table.
  void add(const std::shared_ptr<PBXObject>& object);
  // Adds the objects in turn, under one hold of the lock.
  void add(const std::vector<std::shared_ptr<PBXObject>>& objects);
  // The object under the identifier, probing the tables in a fixed order; null when none.
  std::shared_ptr<PBXObject> get(std::string_view identifier) const;
  std::shared_ptr<PBXObject> get(const PBXObjectReference& reference) const { return get(reference.value()); }
  // Removes and returns the object under the identifier from the first table (in probe order) that
  // holds it; null when none. The removed object's reference keeps its links.
  std::shared_ptr<PBXObject> remove(std::string_view identifier);
  std::shared_ptr<PBXObject> remove(const PBXObjectReference& reference) { return remove(reference.value()); }
  // Removes exactly this object from its own table, if it is filed there; true when it was.
  bool removeExactly(const PBXObject& object);

  // Runs the action on every object. Each table is walked in a snapshot, so the action may add,
  // remove or re-key objects: every object present when its table's turn came is visited once.
  void forEach(const std::function<void(PBXObject&)>& action) const;
  // Gives every object a fresh temporary identifier.
  void invalidateReferences();

  // Every target with exactly this name: native, then legacy, then aggregate targets.
  std::vector<std::shared_ptr<PBXTarget>> targets(std::string_view name) const;
  // The build phases of all seven kinds, by identifier.
  std::map<std::string, std::shared_ptr<PBXBuildPhase>, std::less<>> buildPhases() const;
  // Each build file that some phase lists, paired with the first such phase, by identifier.
  std::map<std::string, PBXBuildPhaseFile, std::less<>> buildPhaseFile() const;
  // The same pairs as a list in identifier order.
  std::vector<PBXBuildPhaseFile> buildPhaseFiles() const;

  // A snapshot of one table.
  std::shared_ptr<const ObjectTable> table(StoreTable table) const;
  template <class T>
  TableView<T> view(StoreTable t) const {
    return TableView<T>(table(t));
  }
  TableView<PBXProject> projects() const { return view<PBXProject>(StoreTable::projects); }
  TableView<PBXReferenceProxy> referenceProxies() const { return view<PBXReferenceProxy>(StoreTable::referenceProxies); }
  TableView<PBXFileReference> fileReferences() const { return view<PBXFileReference>(StoreTable::fileReferences); }
  TableView<XCVersionGroup> versionGroups() const { return view<XCVersionGroup>(StoreTable::versionGroups); }
  TableView<PBXVariantGroup> variantGroups() const { return view<PBXVariantGroup>(StoreTable::variantGroups); }
  TableView<PBXGroup> groups() const { return view<PBXGroup>(StoreTable::groups); }
  TableView<XCBuildConfiguration> buildConfigurations() const {
    return view<XCBuildConfiguration>(StoreTable::buildConfigurations);
  }
  TableView<XCConfigurationList> configurationLists() const {
    return view<XCConfigurationList>(StoreTable::configurationLists);
  }
  TableView<PBXLegacyTarget> legacyTargets() const { return view<PBXLegacyTarget>(StoreTable::legacyTargets); }
  TableView<PBXAggregateTarget> aggregateTargets() const {
    return view<PBXAggregateTarget>(StoreTable::aggregateTargets);
  }
  TableView<PBXNativeTarget> nativeTargets() const { return view<PBXNativeTarget>(StoreTable::nativeTargets); }
  TableView<PBXTargetDependency> targetDependencies() const {
    return view<PBXTargetDependency>(StoreTable::targetDependencies);
  }
  TableView<PBXContainerItemProxy> containerItemProxies() const {
    return view<PBXContainerItemProxy>(StoreTable::containerItemProxies);
  }
  TableView<PBXBuildRule> buildRules() const { return view<PBXBuildRule>(StoreTable::buildRules); }
  TableView<PBXBuildFile> buildFiles() const { return view<PBXBuildFile>(StoreTable::buildFiles); }
  TableView<PBXCopyFilesBuildPhase> copyFilesBuildPhases() const {
    return view<PBXCopyFilesBuildPhase>(StoreTable::copyFilesBuildPhases);
  }
  TableView<PBXShellScriptBuildPhase> shellScriptBuildPhases() const {
    return view<PBXShellScriptBuildPhase>(StoreTable::shellScriptBuildPhases);
  }
  TableView<PBXResourcesBuildPhase> resourcesBuildPhases() const {
    return view<PBXResourcesBuildPhase>(StoreTable::resourcesBuildPhases);
  }
  TableView<PBXFrameworksBuildPhase> frameworksBuildPhases() const {
    return view<PBXFrameworksBuildPhase>(StoreTable::frameworksBuildPhases);
  }
  TableView<PBXHeadersBuildPhase> headersBuildPhases() const {
    return view<PBXHeadersBuildPhase>(StoreTable::headersBuildPhases);
  }
  TableView<PBXSourcesBuildPhase> sourcesBuildPhases() const {
    return view<PBXSourcesBuildPhase>(StoreTable::sourcesBuildPhases);
  }
  TableView<PBXRezBuildPhase> carbonResourcesBuildPhases() const {
    return view<PBXRezBuildPhase>(StoreTable::carbonResourcesBuildPhases);
  }
  TableView<XCRemoteSwiftPackageReference> remoteSwiftPackageReferences() const {
    return view<XCRemoteSwiftPackageReference>(StoreTable::remoteSwiftPackageReferences);
  }
  TableView<XCSwiftPackageProductDependency> swiftPackageProductDependencies() const {
    return view<XCSwiftPackageProductDependency>(StoreTable::swiftPackageProductDependencies);
  }

  // All tables hold the same identifiers with field-by-field equal objects.
  bool operator==(const PBXObjects& other) const;

 private:
  PBXObjects() = default;
  // The table for writing; copied first when a snapshot still shares it.
  ObjectTable& mutableTable(StoreTable table);

  mutable std::recursive_mutex lock_;
  std::array<std::shared_ptr<ObjectTable>, kStoreTableCount> tables_;
};

}  // namespace tessel
