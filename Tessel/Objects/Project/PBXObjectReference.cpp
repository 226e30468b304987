/*
 * Keeps a process-wide count of live temporary references, which construction, destruction and
 * rekeying hold in step. Lookups go through the weakly linked store, and fix and invalidate change
 * the identifier while moving the reference's own object to its new key.
 */
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

#include "Platform/Uuid.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"

namespace tessel {

namespace {

std::string temporaryIdentifier() { return "TEMP_" + platform::uuidString(); }

// Temporary references alive in the process.
std::atomic<std::size_t> temporaries{0};

}  // namespace

PBXObjectReference::PBXObjectReference(std::string_view value, bool temporary, const std::shared_ptr<PBXObjects>& objects)
    : value_(value), temporary_(temporary), objects_(objects) {
  // Only temporary references are counted. The destructor and rekey keep the count matched, so
  // anyTemporary is false exactly when no temporary reference is alive.
  if (temporary_) temporaries.fetch_add(1, std::memory_order_relaxed);
}

PBXObjectReference::~PBXObjectReference() {
  if (temporary_) temporaries.fetch_sub(1, std::memory_order_relaxed);
}

bool PBXObjectReference::anyTemporary() { return temporaries.load(std::memory_order_relaxed) != 0; }

std::shared_ptr<PBXObjectReference> PBXObjectReference::makeTemporary(const std::shared_ptr<PBXObjects>& objects) {
  return std::make_shared<PBXObjectReference>(temporaryIdentifier(), true, objects);
}

std::shared_ptr<PBXObjectReference> PBXObjectReference::makePermanent(std::string_view value,
                                                                      const std::shared_ptr<PBXObjects>& objects) {
  return std::make_shared<PBXObjectReference>(value, false, objects);
}

// Without a store this throws only when asked and otherwise returns null. The store may return an
// object of any kind, so resolve checks the type afterwards.
std::shared_ptr<PBXObject> PBXObjectReference::lookUp(bool throwing) const {
  auto store = objects();
  if (!store) {
    if (throwing) throw PBXObjectError::objectsReleased();
    return nullptr;
  }
  return store->get(value_);
}

void PBXObjectReference::throwNotFound() const { throw PBXObjectError::objectNotFound(std::string(value_.view())); }

void PBXObjectReference::rekey(std::string value, bool temporary) {
  // Only this reference's own object moves: another object that happens to share the identifier
  // in another table stays where it is.
  auto store = objects();
  auto own = object();
  // The object is removed only when the cached object still names this reference and is the very
  // instance in its table. After the identifier changes it is added again under the new key.
  bool moved = store && own && own->reference().get() == this && store->removeExactly(*own);
  value_ = IdentifierText(value);
  // The count moves only when the flag flips: fixing a temporary reference lowers it by one.
  if (temporary != temporary_) {
    if (temporary) {
      temporaries.fetch_add(1, std::memory_order_relaxed);
    } else {
      temporaries.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  temporary_ = temporary;
  if (moved) store->add(own);
}

void PBXObjectReference::fix(std::string value) { rekey(std::move(value), false); }

void PBXObjectReference::invalidate() { rekey(temporaryIdentifier(), true); }

std::shared_ptr<PBXObjectReference> PBXObjectReference::copy() const {
  // The copy has neither a store nor an object link, so it resolves to nothing until a store is
  // set.
  return std::make_shared<PBXObjectReference>(value_.view(), temporary_, nullptr);
}

bool sameIdentifier(const ReferencePtr& a, const ReferencePtr& b) {
  if (!a || !b) return !a && !b;
  return a->value() == b->value();
}

bool operator==(const PBXObjectReference& a, const PBXObjectReference& b) { return a.value() == b.value(); }

std::strong_ordering operator<=>(const PBXObjectReference& a, const PBXObjectReference& b) {
  return a.value() <=> b.value();
}

}  // namespace tessel
