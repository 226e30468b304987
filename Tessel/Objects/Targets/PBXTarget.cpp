#include "Tessel/Objects/Targets/PBXTarget.hpp"

#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXTarget::decode(ObjectDecoder& decoder) {
  name = decoder.decodeString("name");
  PBXContainerItem::decode(decoder);
}

}  // namespace tessel
