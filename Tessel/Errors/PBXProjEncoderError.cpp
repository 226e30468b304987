#include "Tessel/Errors/PBXProjEncoderError.hpp"

namespace tessel {

std::string PBXProjEncoderError::description() const {
  switch (kind()) {
    case Case::emptyProjectReference:
      return "PBXProj should contain a reference to the Tessel object that represents the project";
    case Case::emptyMainGroupReference:
      return "PBXProject should contain a reference to the PBXGroup that is the main group of the project";
  }
  return {};
}

}  // namespace tessel
