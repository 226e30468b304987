#pragma once

#include <atomic>
#include <compare>
#include <memory>
#include <string>
#include <string_view>

namespace tessel {

class PBXObject;
class PBXObjects;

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
  static std::shared_ptr<PBXObjectReference> makePermanent(std::string value,
                                                           const std::shared_ptr<PBXObjects>& objects);

  PBXObjectReference(std::string value, bool temporary, const std::shared_ptr<PBXObjects>& objects);
  PBXObjectReference(const PBXObjectReference&) = delete;
  PBXObjectReference& operator=(const PBXObjectReference&) = delete;

  const std::string& value() const { return value_; }
  bool isTemporary() const { return temporary_; }

  // The store this reference resolves through; null when it was never set or has been released.
  std::shared_ptr<PBXObjects> objects() const { return objects_.load().lock(); }
  void setObjects(const std::shared_ptr<PBXObjects>& objects) { objects_.store(objects); }

  // The cached object; null when never set or released.
  std::shared_ptr<PBXObject> object() const { return object_.load().lock(); }
  void setObject(const std::shared_ptr<PBXObject>& object) const { object_.store(object); }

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

  // Makes the reference permanent under a new identifier, moving its object to the new key.
  void fix(std::string value);
  // Gives the reference a fresh temporary identifier, moving its object likewise.
  void invalidate();
  // A new reference with the same identifier and flag and with neither link.
  std::shared_ptr<PBXObjectReference> copy() const;

 private:
  template <class T>
  std::shared_ptr<T> resolve(bool throwing) const {
    if (auto cached = std::dynamic_pointer_cast<T>(object())) return cached;
    auto found = std::dynamic_pointer_cast<T>(lookUp(throwing));
    if (found) {
      setObject(found);
    } else if (throwing) {
      throwNotFound();
    }
    return found;
  }

  // The store's object under this identifier; with `throwing`, a missing store throws.
  std::shared_ptr<PBXObject> lookUp(bool throwing) const;
  [[noreturn]] void throwNotFound() const;
  void rekey(std::string value, bool temporary);

  std::string value_;
  bool temporary_;
  mutable std::atomic<std::weak_ptr<PBXObjects>> objects_;
  // Written by resolution on any thread, hence atomic.
  mutable std::atomic<std::weak_ptr<PBXObject>> object_;
};

using ReferencePtr = std::shared_ptr<PBXObjectReference>;

// Identifier equality and order of two references; null references equal each other only.
bool sameIdentifier(const ReferencePtr& a, const ReferencePtr& b);
bool operator==(const PBXObjectReference& a, const PBXObjectReference& b);
std::strong_ordering operator<=>(const PBXObjectReference& a, const PBXObjectReference& b);

}  // namespace tessel
