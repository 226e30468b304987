/*
 * Gives each breakpoint-list case its message: the path when the list file is not found, the
 * property's name when a property is missing.
 */
#include "Tessel/Errors/XCBreakpointListError.hpp"

namespace tessel {

std::string XCBreakpointListError::description() const {
  switch (kind()) {
    case Case::notFound:
      return "Breakpoints_v2.xcbkptlist couldn't be found at path " + path().string();
    case Case::missing: return "Property " + property() + " missing";
  }
  return {};
}

}  // namespace tessel
