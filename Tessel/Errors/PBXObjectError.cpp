/*
 * Turns each object-error case into its message, reading only the payload fields that case's
 * factory sets.
 */
#include "Tessel/Errors/PBXObjectError.hpp"

namespace tessel {

std::string PBXObjectError::description() const {
  switch (kind()) {
    case Case::unknownElement: return "The element " + element() + " is not supported.";
    case Case::objectNotFound: return "PBXObject with reference \"" + reference() + "\" not found.";
    // orphaned is the one case that reads two fields, the type and the reference.
    case Case::orphaned:
      return "Trying to use object " + type() + " with reference '" + reference() +
             "' before being added to any project";
    case Case::missingIsa: return "Isa property is missing.";
    case Case::objectsReleased: return "The PBXObjects instance has been released before saving.";
  }
  // Returned only for a code that matches no declared case.
  return {};
}

}  // namespace tessel
