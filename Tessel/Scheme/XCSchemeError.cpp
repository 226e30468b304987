/*
 * Builds the user-facing text for each XCSchemeError case from its payload: the path for notFound
 * and the property name for missing.
 */
#include "Tessel/Scheme/XCSchemeError.hpp"

namespace tessel {

std::string XCSchemeError::description() const {
  switch (kind()) {
    case Case::notFound: return ".xcscheme couldn't be found at path " + path().string();
    case Case::missing: return "Property " + property() + " missing";
  }
  return {};
}

}  // namespace tessel
