#include "Tessel/Errors/TesselWritingError.hpp"

namespace tessel {

std::string TesselWritingError::description() const {
  return "Invalid type for object " + className() + " that expects a " + expected();
}

}  // namespace tessel
