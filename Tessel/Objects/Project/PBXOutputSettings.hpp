#pragma once

#include <memory>

namespace tessel {

class PBXFileElement;
class PBXBuildFile;

// Order of the entries of the build-file and file-reference sections.
enum class PBXFileOrder { byUUID, byFilename };
// Whether and how each group's children are re-sorted before writing.
enum class PBXNavigatorFileOrder { unsorted, byFilename, byFilenameGroupsFirst };
// Whether the build files of build phases are re-sorted before writing.
enum class PBXBuildPhaseFileOrder { unsorted, byFilename };
// The form of generated identifiers: 24 hexadecimal digits as Xcode makes them, or a readable
// acronym prefix with an MD5 and a collision suffix.
enum class PBXReferenceFormat { withPrefixAndSuffix, xcode };

// The choices of one project-file write.
struct PBXOutputSettings {
  PBXFileOrder projFileListOrder = PBXFileOrder::byUUID;
  PBXNavigatorFileOrder projNavigatorFileOrder = PBXNavigatorFileOrder::unsorted;
  PBXBuildPhaseFileOrder projBuildPhaseFileOrder = PBXBuildPhaseFileOrder::unsorted;
  PBXReferenceFormat projReferenceFormat = PBXReferenceFormat::xcode;

  bool operator==(const PBXOutputSettings&) const = default;
};

// Name comparisons behind the orders: display name (name, else path), then identifier.
bool sortUsingNames(const PBXFileElement& a, const PBXFileElement& b);
// By the names of the build files' file elements when both resolve to one, else by identifier.
bool sortUsingNames(const PBXBuildFile& a, const PBXBuildFile& b);
// Plain groups before everything else (variant and version groups count as files), then by name.
bool sortGroupsFirst(const PBXFileElement& a, const PBXFileElement& b);

}  // namespace tessel
