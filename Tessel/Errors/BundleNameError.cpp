/*
 * Builds the message for a rejected scheme or user name, choosing the noun from the case.
 */
#include "Tessel/Errors/BundleNameError.hpp"

namespace tessel {

std::string BundleNameError::description() const {
  const char* what = kind() == Case::invalidSchemeName ? "scheme" : "user";
  return std::string("The ") + what + " name \"" + name() + "\" cannot name a file inside the project bundle";
}

}  // namespace tessel
