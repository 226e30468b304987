/*
 * Keeps objects in one identifier-sorted vector table per concrete kind, and hands tables out to
 * readers as shared snapshots. Writers hold the lock and copy a table that a snapshot still shares
 * before changing it. Lookups by identifier probe the tables in a fixed order, while walks and
 * comparison use another. Bulk adds append first and then sort each table once.
 */
#include "Tessel/Objects/Project/PBXObjects.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Equality/LinkChain.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

namespace {

using T = StoreTable;

// Where a lookup or removal by identifier looks first.
constexpr StoreTable kProbeOrder[] = {
    T::buildFiles,          T::aggregateTargets,     T::legacyTargets,
    T::containerItemProxies, T::groups,              T::configurationLists,
    T::buildConfigurations, T::variantGroups,        T::targetDependencies,
    T::nativeTargets,       T::fileReferences,       T::projects,
    T::versionGroups,       T::referenceProxies,     T::copyFilesBuildPhases,
    T::shellScriptBuildPhases, T::resourcesBuildPhases, T::frameworksBuildPhases,
    T::headersBuildPhases,  T::sourcesBuildPhases,   T::carbonResourcesBuildPhases,
    T::buildRules,          T::remoteSwiftPackageReferences, T::swiftPackageProductDependencies,
};

// The order in which forEach and operator== visit the tables; it differs slightly from the probe
// order.
constexpr StoreTable kWalkOrder[] = {
    T::buildFiles,          T::legacyTargets,        T::aggregateTargets,
    T::containerItemProxies, T::groups,              T::configurationLists,
    T::versionGroups,       T::buildConfigurations,  T::variantGroups,
    T::targetDependencies,  T::nativeTargets,        T::fileReferences,
    T::projects,            T::referenceProxies,     T::buildRules,
    T::copyFilesBuildPhases, T::shellScriptBuildPhases, T::resourcesBuildPhases,
    T::frameworksBuildPhases, T::headersBuildPhases, T::sourcesBuildPhases,
    T::carbonResourcesBuildPhases, T::remoteSwiftPackageReferences, T::swiftPackageProductDependencies,
};

// Only the concrete build-phase tables. When one identifier sits in two of them, this order
// decides which phase is kept, since the sorts below are stable.
constexpr StoreTable kBuildPhaseTables[] = {
    T::copyFilesBuildPhases, T::sourcesBuildPhases, T::shellScriptBuildPhases, T::resourcesBuildPhases,
    T::headersBuildPhases,   T::carbonResourcesBuildPhases, T::frameworksBuildPhases,
};

constexpr std::size_t index(StoreTable table) { return static_cast<std::size_t>(table); }

}  // namespace

// Binary search whose comparator takes the bare text, so no IdentifierText is built for the key.
ObjectTable::const_iterator ObjectTable::find(std::string_view identifier) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), identifier,
                             [](const Entry& entry, std::string_view key) { return entry.first.view() < key; });
  return it != entries_.end() && it->first.view() == identifier ? it : entries_.end();
}

// An existing identifier has its object replaced, so this path never stores one identifier twice.
// A new one is inserted at its lower bound, shifting the tail of the vector.
void ObjectTable::insertOrAssign(std::string_view identifier, std::shared_ptr<PBXObject> object) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), identifier,
                             [](const Entry& entry, std::string_view key) { return entry.first.view() < key; });
  if (it != entries_.end() && it->first.view() == identifier) {
    it->second = std::move(object);
  } else {
    entries_.emplace(it, IdentifierText(identifier), std::move(object));
  }
}

void ObjectTable::restoreOrder() {
  // Usually already in order: a file lists each kind's objects by identifier.
  const auto less = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  if (!std::is_sorted(entries_.begin(), entries_.end(), less)) std::stable_sort(entries_.begin(), entries_.end(), less);
  // Of a run of equal identifiers, the last one stays.
  auto out = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    auto next = it + 1;
    // After the stable sort, appended entries follow older ones. With entries A1, A2, B, only A2
    // and B stay, so the later append wins just as insertOrAssign would.
    if (next != entries_.end() && next->first == it->first) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  entries_.erase(out, entries_.end());
}

// Every slot gets an empty table, so lookups can dereference any slot. The store is owned by a
// shared pointer before add runs, which add's shared_from_this needs.
std::shared_ptr<PBXObjects> PBXObjects::make(const std::vector<std::shared_ptr<PBXObject>>& objects) {
  std::shared_ptr<PBXObjects> store(new PBXObjects());
  for (auto& table : store->tables_) table = std::make_shared<ObjectTable>();
  store->add(objects);
  return store;
}

std::shared_ptr<const ObjectTable> PBXObjects::table(StoreTable table) const {
  std::lock_guard guard(lock_);
  return tables_[index(table)];
}

ObjectTable& PBXObjects::mutableTable(StoreTable table) {
  auto& slot = tables_[index(table)];
  // A snapshot handed out earlier still shares this table: give the store its own copy.
  if (slot.use_count() > 1) slot = std::make_shared<ObjectTable>(*slot);
  return *slot;
}

// A kind without a table is rejected before locking. The reference is linked to this store, and
// the object replaces any earlier one with the same identifier in its kind's table.
void PBXObjects::add(const std::shared_ptr<PBXObject>& object) {
  const auto& info = kindInfo(object->kind());
  if (!info.table) throw PBXObjectError::unknownElement(std::string(info.isa));
  std::lock_guard guard(lock_);
  object->reference()->setObjects(shared_from_this());
  mutableTable(*info.table).insertOrAssign(object->uuid(), object);
}

// Every kind is checked before anything changes, so a rejected object leaves the store untouched.
void PBXObjects::add(const std::vector<std::shared_ptr<PBXObject>>& objects) {
  std::array<std::size_t, kStoreTableCount> counts{};
  for (const auto& object : objects) {
    const auto table = kindInfo(object->kind()).table;
    if (!table) throw PBXObjectError::unknownElement(std::string(object->isa()));
    ++counts[index(*table)];
  }
  std::lock_guard guard(lock_);
  const auto self = shared_from_this();
  for (std::size_t table = 0; table < kStoreTableCount; ++table) {
    if (counts[table] == 0) continue;
    auto& entries = mutableTable(static_cast<StoreTable>(table));
    entries.reserve(entries.size() + counts[table]);
  }
  for (const auto& object : objects) {
    const auto table = *kindInfo(object->kind()).table;
    object->reference()->setObjects(self);
    // Objects are appended unsorted and each table is settled once afterwards. For a duplicate
    // identifier, the object later in the vector is kept.
    mutableTable(table).append(object->uuid(), object);
  }
  for (std::size_t table = 0; table < kStoreTableCount; ++table) {
    if (counts[table] != 0) mutableTable(static_cast<StoreTable>(table)).restoreOrder();
  }
}

// The first table in probe order that holds the identifier wins; the result is null when no table
// holds it.
std::shared_ptr<PBXObject> PBXObjects::get(std::string_view identifier) const {
  std::lock_guard guard(lock_);
  for (auto table : kProbeOrder) {
    const auto& entries = *tables_[index(table)];
    if (auto it = entries.find(identifier); it != entries.end()) return it->second;
  }
  return nullptr;
}

std::shared_ptr<PBXObject> PBXObjects::remove(std::string_view identifier) {
  std::lock_guard guard(lock_);
  for (auto table : kProbeOrder) {
    const auto& entries = *tables_[index(table)];
    if (auto it = entries.find(identifier); it != entries.end()) {
      auto removed = it->second;
      auto& writable = mutableTable(table);
      // The identifier is searched again because mutableTable may have swapped in a copy, and the
      // earlier iterator points into the shared table.
      writable.erase(writable.find(identifier));
      return removed;
    }
  }
  return nullptr;
}

// The entry is removed only when its kind's table maps the identifier to this very instance, so
// another object with the same identifier is left alone.
bool PBXObjects::removeExactly(const PBXObject& object) {
  const auto& info = kindInfo(object.kind());
  if (!info.table) return false;
  std::lock_guard guard(lock_);
  const auto& entries = *tables_[index(*info.table)];
  auto it = entries.find(object.uuid());
  if (it == entries.end() || it->second.get() != &object) return false;
  auto& writable = mutableTable(*info.table);
  writable.erase(writable.find(object.uuid()));
  return true;
}

// The action runs without the lock on a snapshot, so it may add or remove objects; such changes
// are not seen in the table being walked.
void PBXObjects::forEach(const std::function<void(PBXObject&)>& action) const {
  for (auto t : kWalkOrder) {
    auto snapshot = table(t);
    for (const auto& [identifier, object] : *snapshot) action(*object);
  }
}

void PBXObjects::invalidateReferences() {
  forEach([](PBXObject& object) { object.reference()->invalidate(); });
}

// The name must match exactly. The static casts rely on add placing each object only in the table
// its kind names.
std::vector<std::shared_ptr<PBXTarget>> PBXObjects::targets(std::string_view name) const {
  std::vector<std::shared_ptr<PBXTarget>> result;
  for (auto t : {T::nativeTargets, T::legacyTargets, T::aggregateTargets}) {
    for (const auto& [identifier, object] : *table(t)) {
      auto target = std::static_pointer_cast<PBXTarget>(object);
      if (target->name == name) result.push_back(std::move(target));
    }
  }
  return result;
}

// try_emplace keeps the first phase met for an identifier, in kBuildPhaseTables order.
std::map<std::string, std::shared_ptr<PBXBuildPhase>, std::less<>> PBXObjects::buildPhases() const {
  std::map<std::string, std::shared_ptr<PBXBuildPhase>, std::less<>> result;
  for (auto t : kBuildPhaseTables) {
    for (const auto& [identifier, object] : *table(t)) {
      result.try_emplace(std::string(identifier.view()), std::static_pointer_cast<PBXBuildPhase>(object));
    }
  }
  return result;
}

std::vector<PBXBuildPhaseFile> PBXObjects::buildPhaseFiles() const {
  // Flat lists sorted stably and rid of repeats: the first phase by identifier (and, for one
  // identifier in two tables, by table) keeps a build file, as it would in ordered maps.
  std::vector<std::pair<const IdentifierText*, std::shared_ptr<PBXBuildPhase>>> phases;
  // The snapshots are held so that the identifier pointers stay valid through the sort.
  std::vector<std::shared_ptr<const ObjectTable>> snapshots;
  for (auto t : kBuildPhaseTables) {
    snapshots.push_back(table(t));
    for (const auto& [identifier, object] : *snapshots.back()) {
      phases.emplace_back(&identifier, std::static_pointer_cast<PBXBuildPhase>(object));
    }
  }
  std::stable_sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  // With one identifier in both the copy-files and sources tables, the copy-files phase stays,
  // because unique keeps the first of each run.
  phases.erase(std::unique(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return *a.first == *b.first; }),
               phases.end());

  // Every listed build file with its phase, in listing order.
  std::vector<std::shared_ptr<PBXBuildFile>> files;
  std::vector<const std::shared_ptr<PBXBuildPhase>*> owners;
  for (const auto& [identifier, phase] : phases) {
    // Phases without a file list, null references and references that resolve to no build file are
    // skipped.
    if (!phase->fileReferences) continue;
    for (const auto& reference : *phase->fileReferences) {
      if (!reference) continue;
      if (auto buildFile = reference->getObject<PBXBuildFile>()) {
        files.push_back(std::move(buildFile));
        owners.push_back(&phase);
      }
    }
  }

  // The build-file table is in identifier order already: walking it, with each build file's first
  // listing found by its address, gives the pairs in that order without sorting them. The
  // addresses are kept in a flat open-addressed table (at most half full).
  std::size_t capacity = 16;
  while (capacity < files.size() * 2) capacity *= 2;
  // The capacity is a power of two at least twice the file count (20 files give 64), so probing
  // always reaches an empty slot.
  const int shift = 64 - std::countr_zero(capacity);
  std::vector<std::pair<const PBXObject*, std::size_t>> firsts(capacity, {nullptr, 0});
  auto slotOf = [&](const PBXObject* object) {
    std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ULL) >> shift);
    while (firsts[at].first != nullptr && firsts[at].first != object) at = (at + 1) & (capacity - 1);
    return at;
  };
  std::size_t listed = 0;
  // Only a file's first listing is recorded, so listed counts distinct build files.
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& slot = firsts[slotOf(files[i].get())];
    if (slot.first != nullptr) continue;  // listed again: the first listing keeps it
    slot = {files[i].get(), i};
    ++listed;
  }
  std::vector<PBXBuildPhaseFile> result;
  result.reserve(listed);
  for (const auto& [identifier, object] : *table(T::buildFiles)) {
    const PBXObject* file = object.get();
    const auto& slot = firsts[slotOf(file)];
    // A table entry counts only when it is a listed file stored under its current identifier.
    if (slot.first != file || file->uuid() != identifier.view()) continue;
    result.emplace_back(files[slot.second], *owners[slot.second]);
  }
  // Equal counts mean every listed file was found in the table, so the result is already in
  // identifier order.
  if (result.size() == listed) return result;

  // A listed build file outside the store (or one the table holds under another identifier):
  // the pairs are sorted by identifier instead.
  result.clear();
  // The fallback sorts all listings by identifier and keeps each file's first listing, which is in
  // phase order.
  for (std::size_t i = 0; i < files.size(); ++i) result.emplace_back(files[i], *owners[i]);
  std::stable_sort(result.begin(), result.end(), [](const PBXBuildPhaseFile& a, const PBXBuildPhaseFile& b) {
    return a.buildFile->uuid() < b.buildFile->uuid();
  });
  result.erase(std::unique(result.begin(), result.end(),
                           [](const PBXBuildPhaseFile& a, const PBXBuildPhaseFile& b) {
                             return a.buildFile->uuid() == b.buildFile->uuid();
                           }),
               result.end());
  return result;
}

std::map<std::string, PBXBuildPhaseFile, std::less<>> PBXObjects::buildPhaseFile() const {
  std::map<std::string, PBXBuildPhaseFile, std::less<>> result;
  for (auto& pair : buildPhaseFiles()) result.emplace_hint(result.end(), pair.buildFile->uuid(), std::move(pair));
  return result;
}

// The tables must match entry by entry: same sizes, same identifiers at the same positions, and
// equal objects.
bool PBXObjects::operator==(const PBXObjects& other) const {
  if (this == &other) return true;
  // Each chain of parent groups is walked once for the whole store, not once per element on it.
  LinkChainScope chains;
  for (auto t : kWalkOrder) {
    auto mine = table(t);
    auto theirs = other.table(t);
    if (mine->size() != theirs->size()) return false;
    for (auto a = mine->begin(), b = theirs->begin(); a != mine->end(); ++a, ++b) {
      if (a->first != b->first || !a->second->isEqual(*b->second)) return false;
    }
  }
  return true;
}

}  // namespace tessel
