#include "Tessel/Objects/Files/PBXContainerItem.hpp"

#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXContainerItem::decode(ObjectDecoder& decoder) {
  comments = decoder.decodeStringIfPresent("comments");
  PBXObject::decode(decoder);
}

PlistValue PBXContainerItem::plistValues(const PBXProj&, const std::string&) const {
  PlistValue entry;
  if (comments) entry.set("comments", *comments);
  return entry;
}

bool PBXContainerItem::isEqual(const PBXObject& other) const {
  auto item = dynamic_cast<const PBXContainerItem*>(&other);
  return item && comments == item->comments && PBXObject::isEqual(other);
}

}  // namespace tessel
