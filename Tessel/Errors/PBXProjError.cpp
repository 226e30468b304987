/*
 * Builds each case's message from the one payload field that its factory fills: a path, a source
 * root with an element path, a target name or a product name.
 */
#include "Tessel/Errors/PBXProjError.hpp"

namespace tessel {

std::string PBXProjError::description() const {
  switch (kind()) {
    case Case::notFound: return ".pbxproj not found at path " + path().string();
    case Case::invalidGroupPath:
      // An element without a path reads as empty quotes rather than failing on the unset optional.
      return "Cannot calculate full path for file element \"" + elementPath().value_or("") +
             "\" in source root: \"" + sourceRoot().string() + "\"";
    // The three target and phase cases all read targetName.
    case Case::targetNotFound: return "Could not find target with " + targetName();
    case Case::frameworksBuildPhaseNotFound:
      return "Could not find frameworks build phase for target " + targetName();
    case Case::sourcesBuildPhaseNotFound:
      return "Could not find sources build phase for target " + targetName();
    case Case::pathIsAbsolute:
      return "Path must be relative, but path " + path().string() + " is absolute";
    case Case::multipleLocalPackages:
      return "Found multiple top-level packages named " + productName();
    case Case::multipleRemotePackages:
      return "Can not resolve dependency " + productName() + " - conflicting version requirements";
  }
  // Returned only for a code outside the declared cases.
  return {};
}

}  // namespace tessel
