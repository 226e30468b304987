/*
 * Builds the message for a missing workspace contents file from its path.
 */
#include "Tessel/Errors/XCWorkspaceDataError.hpp"

namespace tessel {

std::string XCWorkspaceDataError::description() const { return "Workspace not found at " + path().string(); }

}  // namespace tessel
