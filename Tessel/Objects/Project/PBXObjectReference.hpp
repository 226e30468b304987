#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "Tessel/Objects/Project/IdentifierText.hpp"
#include "Tessel/Objects/Project/ObjectKind.hpp"

namespace tessel {

class PBXObject;
class PBXObjects;

// Whether an object is a T. Every object of one kind is of one class, so the answer is worked out
// once per kind (by the language's own cast) and then read from a table: resolution runs for every
// reference a write comments, and a full cast each time costs more than the rest of it.
template <class T, class Object>
bool isObjectOf(const Object* object) {
  static_assert(std::is_base_of_v<PBXObject, Object>);
  if (object == nullptr) return false;
  if constexpr (std::is_same_v<T, PBXObject>) {
    return true;
  } else {
    static std::array<std::atomic<std::int8_t>, kObjectKindCount> known{};  // 0 not yet, 1 yes, -1 no
    auto& slot = known[static_cast<std::size_t>(object->kind())];
    std::int8_t answer = slot.load(std::memory_order_relaxed);
    if (answer == 0) {
      answer = dynamic_cast<const T*>(object) != nullptr ? 1 : -1;
      slot.store(answer, std::memory_order_relaxed);
    }
    return answer > 0;
  }
}

// The object as a T, or null when it is none (a cheaper std::dynamic_pointer_cast for objects).
template <class T, class Object>
std::shared_ptr<T> objectCast(std::shared_ptr<Object> object) {
  if (!isObjectOf<T>(object.get())) return nullptr;
  return std::static_pointer_cast<T>(std::move(object));
}

// The identifier of one object of a project file. Objects name each other only through references;
// every place in a document that names an identifier holds the same shared reference instance, so
// a change of identifier (when new objects get their permanent identifiers before a write) is seen
// everywhere at once. A reference links weakly to its store and caches, weakly too, the object it
// last resolved to.
//
// References compare, hash and order by their identifier text alone.
class PBXObjectReference {
 public:
  // A new temporary reference: "TEMP_" followed by a fresh UUID text.
  static std::shared_ptr<PBXObjectReference> makeTemporary(const std::shared_ptr<PBXObjects>& objects = nullptr);
  // A permanent reference with the given identifier, linked to a store.
  static std::shared_ptr<PBXObjectReference> makePermanent(std::string_view value,
                                                           const std::shared_ptr<PBXObjects>& objects);

  PBXObjectReference(std::string_view value, bool temporary, const std::shared_ptr<PBXObjects>& objects);
  ~PBXObjectReference();
  PBXObjectReference(const PBXObjectReference&) = delete;
  PBXObjectReference& operator=(const PBXObjectReference&) = delete;

  std::string_view value() const { return value_.view(); }
  bool isTemporary() const { return temporary_; }

  // The store this reference resolves through; null when it was never set or has been released.
  std::shared_ptr<PBXObjects> objects() const {
    Guard guard(busy_);
    return objects_.lock();
  }
  void setObjects(const std::shared_ptr<PBXObjects>& objects) {
    Guard guard(busy_);
    // A store that already holds the reference (every reference of a loaded file) is not set again.
    if (!objects_.owner_before(objects) && !objects.owner_before(objects_)) return;
    objects_ = objects;
  }

  // The cached object; null when never set or released.
  std::shared_ptr<PBXObject> object() const {
    Guard guard(busy_);
    return object_.lock();
  }
  void setObject(const std::shared_ptr<PBXObject>& object) const {
    Guard guard(busy_);
    object_ = object;
  }

  // Resolution that never fails: the cached object when it is a T, else the store's object under
  // this identifier when it is a T (which is then cached), else null.
  template <class T>
  std::shared_ptr<T> getObject() const noexcept {
    try {
      return resolve<T>(false);
    } catch (...) {
      return nullptr;
    }
  }

  // As getObject, but a reference without a store throws PBXObjectError::objectsReleased and one
  // whose identifier names no T in the store throws PBXObjectError::objectNotFound.
  template <class T>
  std::shared_ptr<T> getThrowingObject() const {
    return resolve<T>(true);
  }

  // Whether any temporary reference exists in the process at all: when none does, a write has no
  // identifiers to generate and need not look for any.
  static bool anyTemporary();

  // Makes the reference permanent under a new identifier, moving its object to the new key.
  void fix(std::string value);
  // Gives the reference a fresh temporary identifier, moving its object likewise.
  void invalidate();
  // A new reference with the same identifier and flag and with neither link.
  std::shared_ptr<PBXObjectReference> copy() const;

 private:
  template <class T>
  std::shared_ptr<T> resolve(bool throwing) const {
    std::shared_ptr<PBXObject> found = object();
    if (!isObjectOf<T>(found.get())) {
      found = lookUp(throwing);
      if (isObjectOf<T>(found.get())) {
        setObject(found);
      } else {
        if (throwing) throwNotFound();
        return nullptr;
      }
    }
    return std::static_pointer_cast<T>(std::move(found));
  }

  // The store's object under this identifier; with `throwing`, a missing store throws.
  std::shared_ptr<PBXObject> lookUp(bool throwing) const;
  [[noreturn]] void throwNotFound() const;
  void rekey(std::string value, bool temporary);

  IdentifierText value_;
  bool temporary_;
  // The two links are read and written by resolution on any thread. A flag guards them, held only
  // while a link is copied: cheaper than a mutex, and than the internal lock and extra counts of an
  // atomic weak pointer.
  class Guard {
   public:
    explicit Guard(std::atomic_flag& busy) : busy_(busy) {
      while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Guard() { busy_.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic_flag& busy_;
  };
  mutable std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::weak_ptr<PBXObjects> objects_;
  mutable std::weak_ptr<PBXObject> object_;
};

using ReferencePtr = std::shared_ptr<PBXObjectReference>;

// Identifier equality and order of two references; null references equal each other only.
bool sameIdentifier(const ReferencePtr& a, const ReferencePtr& b);
bool operator==(const PBXObjectReference& a, const PBXObjectReference& b);
std::strong_ordering operator<=>(const PBXObjectReference& a, const PBXObjectReference& b);

}  // namespace tessel
