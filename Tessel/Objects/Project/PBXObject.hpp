#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Tessel/Objects/Project/ObjectKind.hpp"
#include "Tessel/Objects/Project/PBXObjectReference.hpp"

namespace tessel {

class ObjectDecoder;
class PBXObjects;

// Base of every object kind of a project file. An object holds its own reference and the
// references of the objects it names, never those objects themselves.
//
// Objects are made only through `create` (a new object with a temporary identifier) and through
// decoding, so that the reference's object link is always set.
class PBXObject {
 public:
  virtual ~PBXObject() = default;
  PBXObject(const PBXObject&) = delete;
  PBXObject& operator=(const PBXObject&) = delete;

  template <class T, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    auto object = std::make_shared<Made<T>>(std::forward<Args>(args)...);
    static_cast<PBXObject&>(*object).adopt(PBXObjectReference::makeTemporary(), object);
    return object;
  }

  // Reads an object of kind T from one entry of a file's objects table.
  template <class T>
  static std::shared_ptr<PBXObject> decodeAs(ObjectDecoder& decoder) {
    auto object = std::make_shared<Made<T>>();
    auto& base = static_cast<PBXObject&>(*object);
    base.decode(decoder);
    base.adopt(decodedReference(decoder), object);
    return object;
  }

  virtual ObjectKind kind() const { return ObjectKind::PBXObject; }
  // The class name, as the file's "isa" key names it.
  std::string_view isa() const { return kindInfo(kind()).isa; }

  const ReferencePtr& reference() const { return reference_; }
  std::string_view uuid() const { return reference_->value(); }

  // A word the identifier generator appends to this object's name path; only callers set it.
  std::optional<std::string> context;

  // The store this object belongs to; throws PBXObjectError::orphaned when it is in none.
  std::shared_ptr<PBXObjects> objects() const;

  // Field-by-field comparison with an object of the same class; identifiers are not compared.
  virtual bool isEqual(const PBXObject& other) const;
  bool operator==(const PBXObject& other) const { return isEqual(other); }

 protected:
  PBXObject() = default;

  // Reads this kind's own keys, then its base class's. Each kind overrides it and ends by calling
  // its base's decode.
  virtual void decode(ObjectDecoder& decoder);

 private:
  // Kinds keep their constructors protected; this is how `create` and `decodeAs` reach them.
  template <class T>
  struct Made final : T {
    template <class... Args>
    explicit Made(Args&&... args) : T(std::forward<Args>(args)...) {}
  };

  static ReferencePtr decodedReference(ObjectDecoder& decoder);
  void adopt(ReferencePtr reference, const std::shared_ptr<PBXObject>& self);

  ReferencePtr reference_;
};

}  // namespace tessel
