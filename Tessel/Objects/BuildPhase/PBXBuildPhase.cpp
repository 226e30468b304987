#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

void PBXBuildPhase::decode(ObjectDecoder& decoder) {
  fileReferences = decoder.decodeReferencesIfPresent("files");
  PBXContainerItem::decode(decoder);
}

}  // namespace tessel
