#include "Tessel/Errors/PBXProjEncoderError.hpp"

namespace tessel {

std::string PBXProjEncoderError::description() const {
  return "PBXProj should contain a reference to the Tessel object that represents the project";
}

}  // namespace tessel
