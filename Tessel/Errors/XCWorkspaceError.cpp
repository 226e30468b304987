/*
 * Builds the message for a missing workspace from its path.
 */
#include "Tessel/Errors/XCWorkspaceError.hpp"

namespace tessel {

std::string XCWorkspaceError::description() const { return "The project cannot be found at " + path().string(); }

}  // namespace tessel
