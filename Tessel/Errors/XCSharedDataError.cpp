/*
 * Builds the message for a missing xcshareddata folder from its path.
 */
#include "Tessel/Errors/XCSharedDataError.hpp"

namespace tessel {

std::string XCSharedDataError::description() const { return "xcshareddata not found at path " + path().string(); }

}  // namespace tessel
