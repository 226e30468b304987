/*
 * Gives each encoder case a fixed sentence; no case carries a payload, so the message depends on
 * the case alone.
 */
#include "Tessel/Errors/PBXProjEncoderError.hpp"

namespace tessel {

std::string PBXProjEncoderError::description() const {
  switch (kind()) {
    case Case::emptyProjectReference:
      return "PBXProj should contain a reference to the Tessel object that represents the project";
    case Case::emptyMainGroupReference:
      return "PBXProject should contain a reference to the PBXGroup that is the main group of the project";
    case Case::missingRootProject:
      return "PBXProj should contain among its objects the PBXProject that its root object reference names";
    case Case::emptyBuildConfigurationListReference:
      return "PBXProject should contain a reference to the XCConfigurationList of the project's build configurations";
  }
  // Returned only for a code outside the four declared cases; the message is then empty.
  return {};
}

}  // namespace tessel
