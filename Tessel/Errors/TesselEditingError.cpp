/*
 * Builds the one case's message from the path of the missing file.
 */
#include "Tessel/Errors/TesselEditingError.hpp"

namespace tessel {

std::string TesselEditingError::description() const {
  return "The file at path " + path().string() + " doesn't exist";
}

}  // namespace tessel
