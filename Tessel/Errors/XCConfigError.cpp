/*
 * Builds the message for a missing .xcconfig file from its path.
 */
#include "Tessel/Errors/XCConfigError.hpp"

namespace tessel {

std::string XCConfigError::description() const { return ".xcconfig file not found at " + path().string(); }

}  // namespace tessel
