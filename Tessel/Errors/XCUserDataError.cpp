/*
 * Builds the message for a missing xcuserdata folder from its path.
 */
#include "Tessel/Errors/XCUserDataError.hpp"

namespace tessel {

std::string XCUserDataError::description() const { return "xcuserdata not found at path " + path().string(); }

}  // namespace tessel
