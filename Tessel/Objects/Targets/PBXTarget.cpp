/*
 * Implements the state shared by every target kind. Links to the configuration list, build phases,
 * rules, dependencies, product and package products are held as object references. Each read
 * resolves them to objects, and each write rebuilds them from objects. Queries walk the phase
 * references to find phases by kind and the source files behind the sources phase. Decoding,
 * writing and equality cover these fields and then defer to PBXContainerItem. addDependencyOn
 * creates a proxy and a dependency in the target's store and appends the dependency to this
 * target.
 */
#include "Tessel/Objects/Targets/PBXTarget.hpp"

#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildRule.hpp"
#include "Tessel/Objects/BuildPhase/PBXCopyFilesBuildPhase.hpp"
#include "Tessel/Objects/BuildPhase/PBXShellScriptBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

namespace {

// The object of a link that must exist: a cached or stored object of any kind. An identifier that
// names no object gives null; a link whose store is gone throws PBXObjectError::objectsReleased.
std::shared_ptr<PBXObject> existingObject(const PBXObjectReference& reference) {
  try {
    return reference.getThrowingObject<PBXObject>();
  } catch (const PBXObjectError& error) {
    if (error.kind() == PBXObjectError::Case::objectNotFound) return nullptr;
    throw;
  }
}

// The first phase of kind T among the references, skipping identifiers that name no object.
template <class T>
std::shared_ptr<T> firstPhase(const std::vector<ReferencePtr>& references) {
  for (const auto& reference : references) {
    if (!reference) continue;
    // Unlike resolveAll, an identifier naming no object is skipped but a released store throws.
    // Phases of other kinds fall through the cast and are skipped too.
    if (auto phase = std::dynamic_pointer_cast<T>(existingObject(*reference))) return phase;
  }
  return nullptr;
}

// Keeps, in their original order, the phases whose dynamic type is T or derives from T.
template <class T>
std::vector<std::shared_ptr<T>> phasesOf(const std::vector<std::shared_ptr<PBXBuildPhase>>& phases) {
  std::vector<std::shared_ptr<T>> result;
  for (const auto& phase : phases) {
    if (auto typed = std::dynamic_pointer_cast<T>(phase)) result.push_back(std::move(typed));
  }
  return result;
}

}  // namespace

// Each object argument is stored as its reference. A null single object gives a null reference,
// but referencesOf dereferences every list element, so the lists must hold no nulls.
PBXTarget::PBXTarget(std::string name, const std::shared_ptr<XCConfigurationList>& buildConfigurationList,
                     const std::vector<std::shared_ptr<PBXBuildPhase>>& buildPhases,
                     const std::vector<std::shared_ptr<PBXBuildRule>>& buildRules,
                     const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies,
                     const std::vector<std::shared_ptr<XCSwiftPackageProductDependency>>& packageProductDependencies,
                     std::optional<std::string> productName, const std::shared_ptr<PBXFileReference>& product,
                     std::optional<PBXProductType> productType)
    : buildConfigurationListReference(referenceOf(buildConfigurationList)),
      buildPhaseReferences(referencesOf(buildPhases)),
      buildRuleReferences(referencesOf(buildRules)),
      dependencyReferences(referencesOf(dependencies)),
      name(std::move(name)),
      productName(std::move(productName)),
      productReference(referenceOf(product)),
      packageProductDependencyReferences(referencesOf(packageProductDependencies)),
      productType(std::move(productType)) {}

// Resolved on each call; a reference that does not lead to an XCConfigurationList gives null.
std::shared_ptr<XCConfigurationList> PBXTarget::buildConfigurationList() const {
  return resolved<XCConfigurationList>(buildConfigurationListReference);
}
// Passing null clears the link.
void PBXTarget::setBuildConfigurationList(const std::shared_ptr<XCConfigurationList>& list) {
  buildConfigurationListReference = referenceOf(list);
}
// Identifiers that do not resolve are dropped from the returned list but stay in
// buildPhaseReferences, so they are still written and compared.
std::vector<std::shared_ptr<PBXBuildPhase>> PBXTarget::buildPhases() const {
  return resolveAll<PBXBuildPhase>(buildPhaseReferences);
}
// Replaces the whole reference list, so passing back the result of buildPhases() loses any
// identifiers that did not resolve.
void PBXTarget::setBuildPhases(const std::vector<std::shared_ptr<PBXBuildPhase>>& phases) {
  buildPhaseReferences = referencesOf(phases);
}
std::vector<std::shared_ptr<PBXBuildRule>> PBXTarget::buildRules() const {
  return resolveAll<PBXBuildRule>(buildRuleReferences);
}
void PBXTarget::setBuildRules(const std::vector<std::shared_ptr<PBXBuildRule>>& rules) {
  buildRuleReferences = referencesOf(rules);
}
std::vector<std::shared_ptr<PBXTargetDependency>> PBXTarget::dependencies() const {
  return resolveAll<PBXTargetDependency>(dependencyReferences);
}
void PBXTarget::setDependencies(const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies) {
  dependencyReferences = referencesOf(dependencies);
}
std::shared_ptr<PBXFileReference> PBXTarget::product() const { return resolved<PBXFileReference>(productReference); }
void PBXTarget::setProduct(const std::shared_ptr<PBXFileReference>& product) {
  productReference = referenceOf(product);
}
std::vector<std::shared_ptr<XCSwiftPackageProductDependency>> PBXTarget::packageProductDependencies() const {
  return resolveAll<XCSwiftPackageProductDependency>(packageProductDependencyReferences);
}
void PBXTarget::setPackageProductDependencies(
    const std::vector<std::shared_ptr<XCSwiftPackageProductDependency>>& products) {
  packageProductDependencyReferences = referencesOf(products);
}

// The first frameworks phase in phase order; any later ones are ignored.
std::shared_ptr<PBXFrameworksBuildPhase> PBXTarget::frameworksBuildPhase() const {
  return firstPhase<PBXFrameworksBuildPhase>(buildPhaseReferences);
}
std::shared_ptr<PBXSourcesBuildPhase> PBXTarget::sourcesBuildPhase() const {
  return firstPhase<PBXSourcesBuildPhase>(buildPhaseReferences);
}
std::shared_ptr<PBXResourcesBuildPhase> PBXTarget::resourcesBuildPhase() const {
  return firstPhase<PBXResourcesBuildPhase>(buildPhaseReferences);
}

// Returns the copy-files phases whose destination is the frameworks folder, in phase order. It
// reads through buildPhases(), so phases that do not resolve are skipped without error.
std::vector<std::shared_ptr<PBXCopyFilesBuildPhase>> PBXTarget::embedFrameworksBuildPhases() const {
  auto phases = phasesOf<PBXCopyFilesBuildPhase>(buildPhases());
  std::erase_if(phases, [](const auto& phase) {
    return phase->dstSubfolderSpec != PBXCopyFilesBuildPhase::SubFolder::frameworks;
  });
  return phases;
}

std::vector<std::shared_ptr<PBXShellScriptBuildPhase>> PBXTarget::runScriptBuildPhases() const {
  return phasesOf<PBXShellScriptBuildPhase>(buildPhases());
}

// Follows the sources phase to its build files, then to their file elements. Build files without a
// file reference, and objects of other kinds, are skipped. A reference that names no object
// throws, because getThrowingObject is called directly here.
std::vector<std::shared_ptr<PBXFileElement>> PBXTarget::sourceFiles() const {
  std::vector<std::shared_ptr<PBXFileElement>> result;
  auto phase = sourcesBuildPhase();
  // With no sources phase, or one without file references, the result is an empty list.
  if (!phase || !phase->fileReferences) return result;
  std::vector<std::shared_ptr<PBXBuildFile>> buildFiles;
  for (const auto& reference : *phase->fileReferences) {
    if (!reference) continue;
    if (auto buildFile = std::dynamic_pointer_cast<PBXBuildFile>(reference->getThrowingObject<PBXObject>())) {
      buildFiles.push_back(std::move(buildFile));
    }
  }
  for (const auto& buildFile : buildFiles) {
    if (!buildFile->fileReference) continue;
    auto object = buildFile->fileReference->getThrowingObject<PBXObject>();
    if (auto element = std::dynamic_pointer_cast<PBXFileElement>(object)) result.push_back(std::move(element));
  }
  return result;
}

// Needs a product name and a type that has an extension. For example, productName "App" with type
// application gives "App.app", while commandLineTool gives none.
std::optional<std::string> PBXTarget::productNameWithExtension() const {
  if (!productName || !productType) return std::nullopt;
  auto extension = productType->fileExtension();
  if (!extension) return std::nullopt;
  return *productName + "." + std::string(*extension);
}

// The optional lists default to empty, so an absent list and an empty one decode to the same
// state.
void PBXTarget::decode(ObjectDecoder& decoder) {
  name = decoder.decodeString("name");
  buildConfigurationListReference = decoder.decodeReferenceIfPresent("buildConfigurationList");
  buildPhaseReferences = decoder.decodeReferencesIfPresent("buildPhases").value_or(std::vector<ReferencePtr>{});
  buildRuleReferences = decoder.decodeReferencesIfPresent("buildRules").value_or(std::vector<ReferencePtr>{});
  dependencyReferences = decoder.decodeReferencesIfPresent("dependencies").value_or(std::vector<ReferencePtr>{});
  productName = decoder.decodeStringIfPresent("productName");
  productReference = decoder.decodeReferenceIfPresent("productReference");
  packageProductDependencyReferences =
      decoder.decodeReferencesIfPresent("packageProductDependencies").value_or(std::vector<ReferencePtr>{});
  // Product-type text that matches no row is kept as `other` and written back unchanged.
  if (auto type = decoder.decodeStringIfPresent("productType")) {
    productType = PBXProductType(std::move(*type));
  } else {
    // Clears any earlier type so the field matches the entry just read.
    productType.reset();
  }
  PBXContainerItem::decode(decoder);
}

std::optional<std::string> PBXTarget::keyComment() const { return name; }

void PBXTarget::plistFields(PlistFields& fields, const PBXProj&) const {
  const std::string_view kindName = isa();
  fields.text("isa", kindName);
  containerFields(fields);
  // The comment names the kind and the target: with isa "PBXNativeTarget" and name "App" it reads:
  // Build configuration list for PBXNativeTarget "App".
  if (buildConfigurationListReference) {
    std::string comment = "Build configuration list for ";
    comment.append(kindName).append(" \"").append(name).append("\"");
    fields.reference("buildConfigurationList", *buildConfigurationListReference, comment);
  }
  // The callback adds no text and returns false for a phase that does not resolve or has no
  // display name.
  fields.identifiers("buildPhases", buildPhaseReferences, [](const PBXObjectReference& phase, std::string& out) {
    auto object = phase.getObject<PBXBuildPhase>();
    auto name = object ? object->displayName() : std::nullopt;
    if (!name) return false;
    out += *name;
    return true;
  });
  // Aggregate targets never write buildRules, and legacy targets write it only when they hold
  // rules. Every other kind writes it, even when the list is empty.
  const bool writesRules = kind() == ObjectKind::PBXAggregateTarget  ? false
                           : kind() == ObjectKind::PBXLegacyTarget ? !buildRuleReferences.empty()
                                                                   : true;
  if (writesRules) {
    fields.identifiers("buildRules", buildRuleReferences, [](const PBXObjectReference&, std::string& out) {
      out += "PBXBuildRule";
      return true;
    });
  }
  fields.identifiers("dependencies", dependencyReferences, [](const PBXObjectReference&, std::string& out) {
    out += "PBXTargetDependency";
    return true;
  });
  fields.text("name", name);
  fields.textIfPresent("productName", productName);
  if (productType) fields.text("productType", productType->rawValue());
  if (productReference) {
    // The comment is the product element's name or path; there is none if the reference does not
    // resolve.
    fields.reference("productReference", *productReference, nameOrPathOf<PBXFileElement>(productReference));
  }
  // Uses resolved products, so unlike the other lists, identifiers that do not resolve are dropped
  // from the output. The key is omitted when none resolve.
  auto products = packageProductDependencies();
  if (!products.empty()) {
    PlistValue::Array entries;
    entries.reserve(products.size());
    // Each entry is commented with the package product's name.
    for (const auto& product : products) entries.push_back(referenceValue(*product->reference(), product->productName));
    fields.value("packageProductDependencies", PlistValue(std::move(entries)));
  }
}

// Reference lists compare by identifier text in order, not by the objects they lead to.
// productType compares by identifier text.
bool PBXTarget::isEqual(const PBXObject& other) const {
  auto target = dynamic_cast<const PBXTarget*>(&other);
  return target && sameIdentifier(buildConfigurationListReference, target->buildConfigurationListReference) &&
         sameIdentifiers(buildPhaseReferences, target->buildPhaseReferences) &&
         sameIdentifiers(buildRuleReferences, target->buildRuleReferences) &&
         sameIdentifiers(dependencyReferences, target->dependencyReferences) && name == target->name &&
         productName == target->productName && sameIdentifier(productReference, target->productReference) &&
         sameIdentifiers(packageProductDependencyReferences, target->packageProductDependencyReferences) &&
         productType == target->productType && PBXContainerItem::isEqual(other);
}

// Works in the store of `target`, not in this target's store; the first project found there
// becomes the proxy's container portal.
std::shared_ptr<PBXTargetDependency> PBXTarget::addDependencyOn(const std::shared_ptr<PBXTarget>& target) {
  auto store = target->objects();
  auto projects = store->projects();
  if (projects.empty()) return nullptr;
  auto project = projects.objects().front();

  auto proxy = PBXObject::create<PBXContainerItemProxy>(
      PBXContainerItemProxy::ContainerPortal::project(project), PBXContainerItemProxy::RemoteGlobalID::object(target),
      PBXContainerItemProxy::ProxyType::nativeTarget, target->name);
  // The proxy is added before the dependency that names it.
  store->add(proxy);
  auto dependency = PBXObject::create<PBXTargetDependency>(target->name, std::nullopt, std::nullopt, target, proxy);
  store->add(dependency);
  // Going through dependencies() drops any identifiers in the existing list that do not resolve
  // before the list is rewritten.
  auto list = dependencies();
  list.push_back(dependency);
  setDependencies(list);
  return dependency;
}

}  // namespace tessel
