/*
 * Reads, writes and compares the optional "comments" key shared by container items. decode reads
 * it before the base object's keys, and isEqual checks it before the base comparison.
 */
#include "Tessel/Objects/Files/PBXContainerItem.hpp"

#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXContainerItem::decode(ObjectDecoder& decoder) {
  comments = decoder.decodeStringIfPresent("comments");
  PBXObject::decode(decoder);
}

void PBXContainerItem::containerFields(PlistFields& fields) const { fields.textIfPresent("comments", comments); }

bool PBXContainerItem::isEqual(const PBXObject& other) const {
  auto item = dynamic_cast<const PBXContainerItem*>(&other);
  return item && comments == item->comments && PBXObject::isEqual(other);
}

}  // namespace tessel
