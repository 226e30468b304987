/*
 * Each message names the path held as the payload; the cases differ only in which part is said to
 * be missing.
 */
#include "Tessel/Errors/TesselError.hpp"

namespace tessel {

std::string TesselError::description() const {
  switch (kind()) {
    case Case::notFound: return "The project cannot be found at " + path().string();
    case Case::pbxprojNotFound:
      return "The project doesn't contain a .pbxproj file at path: " + path().string();
    case Case::xcworkspaceNotFound:
      return "The project doesn't contain a .xcworkspace at path: " + path().string();
  }
  // Returned only for a code that matches no case.
  return {};
}

}  // namespace tessel
