#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tessel {

class PBXObject;
class ObjectDecoder;

// Every class of the object tree, concrete kinds and their bases.
enum class ObjectKind : std::uint8_t {
  PBXObject,
  PBXContainerItem,
  PBXFileElement,
  PBXFileReference,
  PBXGroup,
  PBXVariantGroup,
  XCVersionGroup,
  PBXReferenceProxy,
  PBXBuildPhase,
  PBXSourcesBuildPhase,
  PBXFrameworksBuildPhase,
  PBXResourcesBuildPhase,
  PBXHeadersBuildPhase,
  PBXCopyFilesBuildPhase,
  PBXShellScriptBuildPhase,
  PBXRezBuildPhase,
  PBXTarget,
  PBXNativeTarget,
  PBXAggregateTarget,
  PBXLegacyTarget,
  XCRemoteSwiftPackageReference,
  XCSwiftPackageProductDependency,
  PBXProject,
  PBXTargetDependency,
  PBXBuildFile,
  PBXBuildRule,
  XCBuildConfiguration,
  XCConfigurationList,
  PBXContainerItemProxy,
};
inline constexpr std::size_t kObjectKindCount = static_cast<std::size_t>(ObjectKind::PBXContainerItemProxy) + 1;

// The store's tables, one per concrete kind.
enum class StoreTable : std::uint8_t {
  projects,
  referenceProxies,
  fileReferences,
  versionGroups,
  variantGroups,
  groups,
  buildConfigurations,
  configurationLists,
  legacyTargets,
  aggregateTargets,
  nativeTargets,
  targetDependencies,
  containerItemProxies,
  buildRules,
  buildFiles,
  copyFilesBuildPhases,
  shellScriptBuildPhases,
  resourcesBuildPhases,
  frameworksBuildPhases,
  headersBuildPhases,
  sourcesBuildPhases,
  carbonResourcesBuildPhases,
  remoteSwiftPackageReferences,
  swiftPackageProductDependencies,
};
inline constexpr std::size_t kStoreTableCount = static_cast<std::size_t>(StoreTable::swiftPackageProductDependencies) + 1;

using DecodeFunction = std::shared_ptr<PBXObject> (*)(ObjectDecoder&);

// The one registry of kinds: what the parser, the store, the encoder and the identifier generator
// know of each class. A base class has no table; a kind without a decode function cannot be read
// from a file.
struct KindInfo {
  ObjectKind kind;
  std::string_view isa;
  std::optional<StoreTable> table;
  DecodeFunction decode;
};

const KindInfo& kindInfo(ObjectKind kind);
// The readable kind whose isa is exactly this text; null when there is none.
const KindInfo* kindForIsa(std::string_view isa);
// The kind whose objects live in a table.
const KindInfo& kindForTable(StoreTable table);

}  // namespace tessel
