/*
 * Out-of-line base members: the store is reached through the object's reference, and each object
 * made by create or decodeAs is bound to its reference here.
 */
#include "Tessel/Objects/Project/PBXObject.hpp"

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

std::shared_ptr<PBXObjects> PBXObject::objects() const {
  if (auto store = reference_->objects()) return store;
  throw PBXObjectError::orphaned(std::string(isa()), std::string(uuid()));
}

bool PBXObject::isEqual(const PBXObject&) const { return true; }

void PBXObject::decode(ObjectDecoder&) { context.reset(); }

ReferencePtr PBXObject::decodedReference(ObjectDecoder& decoder) { return decoder.reference(decoder.identifier()); }

// Points the reference's cached object back at this object, so resolving the reference finds it
// without a store lookup.
void PBXObject::adopt(ReferencePtr reference, const std::shared_ptr<PBXObject>& self) {
  reference_ = std::move(reference);
  reference_->setObject(self);
}

}  // namespace tessel
