/*
 * Holds the registry that ties each object kind to its isa word, its store table and the function
 * that decodes it, and answers lookups by kind, by isa word and by table. kKinds is indexed by the
 * enum value. Compile-time checks prove its size, its order and that every store table has a row.
 * kTableIndex inverts the table column once during constant evaluation. Rows with no table and no
 * decoder are abstract bases, and kindForIsa skips them so they are never read from a file.
 */
#include "Tessel/Objects/Project/ObjectKind.hpp"

#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"
#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Files/PBXReferenceProxy.hpp"
#include "Tessel/Objects/Files/PBXVariantGroup.hpp"
#include "Tessel/Objects/Files/XCVersionGroup.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXAggregateTarget.hpp"
#include "Tessel/Objects/Targets/PBXLegacyTarget.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"

namespace tessel {

namespace {

using K = ObjectKind;
using T = StoreTable;

// Indexed by ObjectKind. A plain "PBXFileElement" entry is not readable: the store has no table
// for it, and a file must not silently lose an entry on load.
constexpr KindInfo kKinds[] = {
    {K::PBXObject, "PBXObject", std::nullopt, nullptr},
    {K::PBXContainerItem, "PBXContainerItem", std::nullopt, nullptr},
    {K::PBXFileElement, "PBXFileElement", std::nullopt, nullptr},
    {K::PBXFileReference, "PBXFileReference", T::fileReferences, &PBXObject::decodeAs<PBXFileReference>},
    {K::PBXGroup, "PBXGroup", T::groups, &PBXObject::decodeAs<PBXGroup>},
    {K::PBXVariantGroup, "PBXVariantGroup", T::variantGroups, &PBXObject::decodeAs<PBXVariantGroup>},
    {K::XCVersionGroup, "XCVersionGroup", T::versionGroups, &PBXObject::decodeAs<XCVersionGroup>},
    {K::PBXReferenceProxy, "PBXReferenceProxy", T::referenceProxies, &PBXObject::decodeAs<PBXReferenceProxy>},
    {K::PBXBuildPhase, "PBXBuildPhase", std::nullopt, nullptr},
    {K::PBXSourcesBuildPhase, "PBXSourcesBuildPhase", T::sourcesBuildPhases,
     &PBXObject::decodeAs<PBXSourcesBuildPhase>},
    {K::PBXFrameworksBuildPhase, "PBXFrameworksBuildPhase", T::frameworksBuildPhases,
     &PBXObject::decodeAs<PBXFrameworksBuildPhase>},
    {K::PBXResourcesBuildPhase, "PBXResourcesBuildPhase", T::resourcesBuildPhases,
     &PBXObject::decodeAs<PBXResourcesBuildPhase>},
    {K::PBXHeadersBuildPhase, "PBXHeadersBuildPhase", T::headersBuildPhases,
     &PBXObject::decodeAs<PBXHeadersBuildPhase>},
    {K::PBXCopyFilesBuildPhase, "PBXCopyFilesBuildPhase", T::copyFilesBuildPhases,
     &PBXObject::decodeAs<PBXCopyFilesBuildPhase>},
    {K::PBXShellScriptBuildPhase, "PBXShellScriptBuildPhase", T::shellScriptBuildPhases,
     &PBXObject::decodeAs<PBXShellScriptBuildPhase>},
    {K::PBXRezBuildPhase, "PBXRezBuildPhase", T::carbonResourcesBuildPhases, &PBXObject::decodeAs<PBXRezBuildPhase>},
    {K::PBXTarget, "PBXTarget", std::nullopt, nullptr},
    {K::PBXNativeTarget, "PBXNativeTarget", T::nativeTargets, &PBXObject::decodeAs<PBXNativeTarget>},
    {K::PBXAggregateTarget, "PBXAggregateTarget", T::aggregateTargets, &PBXObject::decodeAs<PBXAggregateTarget>},
    {K::PBXLegacyTarget, "PBXLegacyTarget", T::legacyTargets, &PBXObject::decodeAs<PBXLegacyTarget>},
    {K::XCRemoteSwiftPackageReference, "XCRemoteSwiftPackageReference", T::remoteSwiftPackageReferences,
     &PBXObject::decodeAs<XCRemoteSwiftPackageReference>},
    {K::XCSwiftPackageProductDependency, "XCSwiftPackageProductDependency", T::swiftPackageProductDependencies,
     &PBXObject::decodeAs<XCSwiftPackageProductDependency>},
    {K::PBXProject, "PBXProject", T::projects, &PBXObject::decodeAs<PBXProject>},
    {K::PBXTargetDependency, "PBXTargetDependency", T::targetDependencies, &PBXObject::decodeAs<PBXTargetDependency>},
    {K::PBXBuildFile, "PBXBuildFile", T::buildFiles, &PBXObject::decodeAs<PBXBuildFile>},
    {K::PBXBuildRule, "PBXBuildRule", T::buildRules, &PBXObject::decodeAs<PBXBuildRule>},
    {K::XCBuildConfiguration, "XCBuildConfiguration", T::buildConfigurations,
     &PBXObject::decodeAs<XCBuildConfiguration>},
    {K::XCConfigurationList, "XCConfigurationList", T::configurationLists, &PBXObject::decodeAs<XCConfigurationList>},
    {K::PBXContainerItemProxy, "PBXContainerItemProxy", T::containerItemProxies,
     &PBXObject::decodeAs<PBXContainerItemProxy>},
};
// Adding an ObjectKind without a row here stops the build.
static_assert(std::size(kKinds) == kObjectKindCount);

// Each row's kind must equal its position, which kindInfo depends on to index the array directly:
// PBXGroup is the fifth row, so its enum value must be 4.
constexpr bool registryIsIndexedByKind() {
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(registryIsIndexedByKind());

// Maps each store table to the row that fills it, built during constant evaluation so that
// kindForTable needs no search.
struct TableIndex {
  std::array<const KindInfo*, kStoreTableCount> kinds{};
  constexpr TableIndex() {
    for (const auto& info : kKinds) {
      if (info.table) kinds[static_cast<std::size_t>(*info.table)] = &info;
    }
  }
};
constexpr TableIndex kTableIndex;

// A table with no row would leave a null entry that kindForTable dereferences, so every table
// needs a row or the build stops.
constexpr bool everyTableHasOneKind() {
  for (auto kind : kTableIndex.kinds) {
    if (!kind) return false;
  }
  return true;
}
static_assert(everyTableHasOneKind());

}  // namespace

// No range check is made; the kind must be one of the enumerators.
const KindInfo& kindInfo(ObjectKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// Linear, exact and case-sensitive match of the isa word over the rows. Rows without a decoder
// never match, so "PBXFileElement" or "PBXTarget" gives null instead of an object that no table
// would hold.
const KindInfo* kindForIsa(std::string_view isa) {
  for (const auto& info : kKinds) {
    if (info.decode && info.isa == isa) return &info;
  }
  return nullptr;
}

// Never null, because the compile-time check gives every table a row.
const KindInfo& kindForTable(StoreTable table) { return *kTableIndex.kinds[static_cast<std::size_t>(table)]; }

}  // namespace tessel
