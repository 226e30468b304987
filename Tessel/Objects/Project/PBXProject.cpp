/*
 * Implements the project object: accessors that turn stored references into objects and back,
 * reading from a decoded property list, writing its fields, comparing by content, and adding
 * remote or local Swift packages to a target. Links are held as references and resolved on each
 * call, so the getters build fresh vectors and the setters replace whole lists. On read, a
 * "TargetAttributes" table of tables is moved out of `attributes` into
 * `targetAttributeReferences`; attributesValue puts it back on write. The package operations rely
 * on the anonymous helpers, which do every lookup and check before any object is added to the
 * store.
 */
#include "Tessel/Objects/Project/PBXProject.hpp"

#include <algorithm>
#include <charconv>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/PBXProjError.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/PBXObjects.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"
#include "Tessel/Project/Xcode.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

using platform::PlistDictionary;
using platform::PropertyList;

namespace {

// The key under "attributes" whose table of tables is split into targetAttributeReferences on
// decode and rejoined by attributesValue on write.
constexpr std::string_view kTargetAttributes = "TargetAttributes";

// A signed decimal integer (one optional sign, then digits, within 64 bits); 0 for anything else.
std::int64_t signedNumber(std::string_view text) {
  // from_chars takes a "-" but no "+": drop a leading "+" only when a digit follows it.
  if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
  // Worked cases: "+12" becomes "12" and gives 12; "-7" gives -7; "12a" stops before "a" and gives
  // 0; a lone "+" is kept, so parsing fails and gives 0; a value beyond 64 bits gives
  // result_out_of_range and so 0.
  std::int64_t result = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return result;
}

// A table of tables: the only "TargetAttributes" value that is read as per-target attributes.
bool isTableOfTables(const PropertyList& value) {
  // An empty dictionary counts as a table of tables, because all_of is true over no entries;
  // anything that is not a dictionary does not.
  auto table = value.dictionary();
  return table && std::all_of(table->begin(), table->end(), [](const auto& entry) {
           return entry.second.dictionary() != nullptr;
         });
}

// A linear search that returns the first entry with the key, since the dictionary is walked as a
// sequence of pairs.
PlistDictionary::iterator findKey(PlistDictionary& dictionary, std::string_view key) {
  return std::find_if(dictionary.begin(), dictionary.end(), [&](const auto& entry) { return entry.first == key; });
}

// Values holding different alternatives are never equal; property lists compare by value, links by
// identifier rather than by object.
bool sameAttributeValue(const PBXProject::AttributeValue& a, const PBXProject::AttributeValue& b) {
  if (a.index() != b.index()) return false;
  if (auto list = std::get_if<PropertyList>(&a)) return *list == std::get<PropertyList>(b);
  return sameIdentifier(std::get<ReferencePtr>(a), std::get<ReferencePtr>(b));
}

// Compared as tables: the same keys, equal values under each.
bool sameTargetAttributes(const PBXProject::TargetAttributes& a, const PBXProject::TargetAttributes& b) {
  // Sizes must match first; then each key of `a` must be found in `b` with an equal value,
  // whatever the order of either table.
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&](const auto& entry) {
    auto found = std::find_if(b.begin(), b.end(), [&](const auto& other) { return other.first == entry.first; });
    return found != b.end() && sameAttributeValue(entry.second, found->second);
  });
}

// Tables keyed by reference, keys compared by identifier.
bool samePerTargetAttributes(const std::vector<std::pair<ReferencePtr, PBXProject::TargetAttributes>>& a,
                             const std::vector<std::pair<ReferencePtr, PBXProject::TargetAttributes>>& b) {
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&](const auto& entry) {
    auto found =
        std::find_if(b.begin(), b.end(), [&](const auto& other) { return sameIdentifier(other.first, entry.first); });
    return found != b.end() && sameTargetAttributes(entry.second, found->second);
  });
}

// Unlike the per-target tables, order counts: the lists are compared position by position, and
// each map in its sorted key order, keys by text and links by identifier.
bool sameProjectReferences(const std::vector<PBXProject::ProjectReference>& a,
                           const std::vector<PBXProject::ProjectReference>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
      return p.first == q.first && sameIdentifier(p.second, q.second);
    });
  });
}

// --- Adding packages -----------------------------------------------------------------------------
//
// Each operation first looks up everything it needs and checks everything that can fail, and only
// then adds objects, so that a failure leaves the project as it was. What is already there is
// reused, so repeating an operation adds nothing.

using VersionRequirement = XCRemoteSwiftPackageReference::VersionRequirement;

// The first target in the project's order whose name matches; targets that do not resolve are not
// seen here.
std::shared_ptr<PBXTarget> targetNamed(const PBXProject& project, const std::string& targetName) {
  for (auto& target : project.targets()) {
    if (target->name == targetName) return target;
  }
  throw PBXProjError::targetNotFound(targetName);
}

// Checked before anything is added, so a target without a frameworks phase leaves the project as
// it was.
std::shared_ptr<PBXFrameworksBuildPhase> frameworksPhaseOf(const PBXTarget& target) {
  auto phase = target.frameworksBuildPhase();
  if (!phase) throw PBXProjError::frameworksBuildPhaseNotFound(target.name);
  return phase;
}

// The project's package with this URL when it has the same requirement; none when no package has
// the URL. The URL with another requirement, or none, cannot be resolved.
std::shared_ptr<XCRemoteSwiftPackageReference> findSwiftPackageReference(const PBXProject& project,
                                                                         const std::string& repositoryURL,
                                                                         const std::string& productName,
                                                                         const VersionRequirement& versionRequirement) {
  // The first package with the URL decides: with an equal requirement it is returned, otherwise
  // the call throws, so a later package with the same URL and a matching requirement is never
  // reached.
  for (auto& package : project.packages()) {
    if (package->repositoryURL != repositoryURL) continue;
    if (package->versionRequirement == versionRequirement) return package;
    throw PBXProjError::multipleRemotePackages(productName);
  }
  return nullptr;
}

// Whether the product's package is this one (equal by content), or, for no package, whether the
// product has none either.
bool isProductOf(const XCSwiftPackageProductDependency& product, const XCRemoteSwiftPackageReference* package) {
  // Both absent gives true, exactly one absent gives false; otherwise the linked package is
  // compared by content through isEqual, not by identifier.
  auto linked = product.package();
  if (!linked || !package) return !linked && !package;
  return linked->isEqual(*package);
}

// The first product dependency of the store, by identifier, with this name and package.
std::shared_ptr<XCSwiftPackageProductDependency> findProduct(const PBXObjects& store,
                                                             const XCRemoteSwiftPackageReference* package,
                                                             const std::string& productName) {
  // Passing a null package finds only products with no package link, which is how local package
  // products are told apart.
  for (auto& product : store.swiftPackageProductDependencies().objects()) {
    if (product->productName == productName && isProductOf(*product, package)) return product;
  }
  return nullptr;
}

bool hasProductNamed(const PBXObjects& store, const std::string& productName) {
  // Any product with the name counts, whatever its package, so this is the wider test used to
  // detect a clash.
  for (const auto& entry : store.swiftPackageProductDependencies()) {
    if (entry.second.productName == productName) return true;
  }
  return false;
}

// The first file reference of the store, by identifier, with this name and path.
std::shared_ptr<PBXFileReference> findFileReference(const PBXObjects& store, const std::string& name,
                                                    const std::string& path) {
  for (auto& file : store.fileReferences().objects()) {
    if (file->name == name && file->path == path) return file;
  }
  return nullptr;
}

// The product dependency of this name and package (a new one when the store has none), listed once
// by the target.
std::shared_ptr<XCSwiftPackageProductDependency> addSwiftPackageProduct(
    PBXObjects& store, const std::shared_ptr<XCRemoteSwiftPackageReference>& package, const std::string& productName,
    PBXTarget& target) {
  // The product is reused from the store when found, else created and added; the target is then
  // checked by identifier so that it lists the product once.
  auto product = findProduct(store, package.get(), productName);
  if (!product) {
    product = PBXObject::create<XCSwiftPackageProductDependency>(productName, package);
    store.add(product);
  }
  const auto& listed = target.packageProductDependencyReferences;
  if (std::none_of(listed.begin(), listed.end(),
                   [&](const ReferencePtr& reference) { return sameIdentifier(reference, product->reference()); })) {
    // The target stores references, so its list is rebuilt through the getter, extended and set
    // again.
    auto products = target.packageProductDependencies();
    products.push_back(product);
    target.setPackageProductDependencies(products);
  }
  return product;
}

// A build file for the product in the phase, unless the phase has one; a phase without a file list
// gets one, so that the build file is written.
void addProductBuildFile(PBXObjects& store, PBXBuildPhase& phase,
                         const std::shared_ptr<XCSwiftPackageProductDependency>& product) {
  // A phase with no file list starts from an empty one; setFiles then gives it a list, which is
  // why the new build file gets written.
  auto files = phase.files().value_or(std::vector<std::shared_ptr<PBXBuildFile>>{});
  for (const auto& file : files) {
    // Matching by the product's identifier is what makes a repeated call add no second build file.
    if (sameIdentifier(file->productReference, product->reference())) return;
  }
  // The build file links the product alone; its file element is left null.
  auto buildFile = PBXObject::create<PBXBuildFile>(std::shared_ptr<PBXFileElement>(), product);
  store.add(buildFile);
  files.push_back(buildFile);
  phase.setFiles(files);
}

}  // namespace

// Each linked object is stored only as its reference; null objects go through referenceOf as they
// are.
PBXProject::PBXProject(std::string name, const std::shared_ptr<XCConfigurationList>& buildConfigurationList,
                       std::string compatibilityVersion, const std::shared_ptr<PBXGroup>& mainGroup,
                       std::optional<std::string> developmentRegion, std::int64_t hasScannedForEncodings,
                       std::vector<std::string> knownRegions, const std::shared_ptr<PBXGroup>& productsGroup,
                       std::string projectDirPath,
                       const std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>>& projects,
                       std::vector<std::string> projectRoots, const std::vector<std::shared_ptr<PBXTarget>>& targets,
                       const std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>>& packages,
                       PlistDictionary attributes,
                       const std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>>& targetAttributes)
    : name(std::move(name)),
      buildConfigurationListReference(referenceOf(buildConfigurationList)),
      compatibilityVersion(std::move(compatibilityVersion)),
      developmentRegion(std::move(developmentRegion)),
      hasScannedForEncodings(hasScannedForEncodings),
      knownRegions(std::move(knownRegions)),
      mainGroupReference(referenceOf(mainGroup)),
      productsGroupReference(referenceOf(productsGroup)),
      projectDirPath(std::move(projectDirPath)),
      projectRoots(std::move(projectRoots)),
      targetReferences(referencesOf(targets)),
      attributes(std::move(attributes)),
      packageReferences(referencesOf(packages)) {
  // Run in the body, after `attributes` is initialized, because setTargetAttributes removes any
  // "TargetAttributes" key from it, but only when at least one non-null target is given.
  setProjects(projects);
  setTargetAttributes(targetAttributes);
}

std::shared_ptr<XCConfigurationList> PBXProject::buildConfigurationList() const {
  return resolved<XCConfigurationList>(buildConfigurationListReference);
}
void PBXProject::setBuildConfigurationList(const std::shared_ptr<XCConfigurationList>& list) {
  buildConfigurationListReference = referenceOf(list);
}
std::shared_ptr<PBXGroup> PBXProject::mainGroup() const { return resolved<PBXGroup>(mainGroupReference); }
void PBXProject::setMainGroup(const std::shared_ptr<PBXGroup>& group) { mainGroupReference = referenceOf(group); }
std::shared_ptr<PBXGroup> PBXProject::productsGroup() const { return resolved<PBXGroup>(productsGroupReference); }
void PBXProject::setProductsGroup(const std::shared_ptr<PBXGroup>& group) {
  productsGroupReference = referenceOf(group);
}

// One output table for each stored table, even when every link in it fails to resolve, so
// positions match projectReferences.
std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>> PBXProject::projects() const {
  std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>> result;
  result.reserve(projectReferences.size());
  for (const auto& table : projectReferences) {
    auto& elements = result.emplace_back();
    for (const auto& [key, reference] : table) {
      if (auto element = resolved<PBXFileElement>(reference)) elements.emplace(key, std::move(element));
    }
  }
  return result;
}

// Existing tables are dropped first; null elements are skipped, so their keys are missing from the
// stored table.
void PBXProject::setProjects(
    const std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>>& projects) {
  projectReferences.clear();
  projectReferences.reserve(projects.size());
  for (const auto& table : projects) {
    auto& references = projectReferences.emplace_back();
    for (const auto& [key, element] : table) {
      if (element) references.emplace(key, element->reference());
    }
  }
}

// The target list is replaced whole by the references of the given targets.
std::vector<std::shared_ptr<PBXTarget>> PBXProject::targets() const { return resolveAll<PBXTarget>(targetReferences); }
void PBXProject::setTargets(const std::vector<std::shared_ptr<PBXTarget>>& targets) {
  targetReferences = referencesOf(targets);
}
std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>> PBXProject::packages() const {
  return resolveAll<XCRemoteSwiftPackageReference>(packageReferences);
}
void PBXProject::setPackages(const std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>>& packages) {
  packageReferences = referencesOf(packages);
}

// Entries whose reference no longer resolves to a target are skipped, not removed from storage.
std::vector<std::pair<std::shared_ptr<PBXTarget>, PBXProject::TargetAttributes>> PBXProject::targetAttributes()
    const {
  std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>> result;
  for (const auto& [reference, table] : targetAttributeReferences) {
    if (auto target = resolved<PBXTarget>(reference)) result.emplace_back(std::move(target), table);
  }
  return result;
}

// Clears first, so the given list replaces all tables; null targets are skipped, and a target that
// appears twice keeps its first position with the later table.
void PBXProject::setTargetAttributes(
    const std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>>& attributes) {
  clearAllTargetAttributes();
  for (const auto& [target, table] : attributes) {
    if (target) setTargetAttributes(table, *target);
  }
}

// Match by the reference itself, as the class keeps them, not by identifier text as the
// comparisons in this file do.
void PBXProject::setTargetAttributes(TargetAttributes table, const PBXTarget& target) {
  // From now on the per-target table is what "TargetAttributes" holds.
  if (auto leftover = findKey(attributes, kTargetAttributes); leftover != attributes.end()) attributes.erase(leftover);
  for (auto& [reference, stored] : targetAttributeReferences) {
    if (reference == target.reference()) {
      stored = std::move(table);
      return;
    }
  }
  targetAttributeReferences.emplace_back(target.reference(), std::move(table));
}

// Only the per-target table goes; `attributes` is left unchanged.
void PBXProject::removeTargetAttributes(const PBXTarget& target) {
  std::erase_if(targetAttributeReferences, [&](const auto& entry) { return entry.first == target.reference(); });
}

void PBXProject::clearAllTargetAttributes() { targetAttributeReferences.clear(); }

// Returns a copy of the stored table; changing it has no effect until it is passed back to
// setTargetAttributes.
std::optional<PBXProject::TargetAttributes> PBXProject::attributesFor(const PBXTarget& target) const {
  for (const auto& [reference, table] : targetAttributeReferences) {
    if (reference == target.reference()) return table;
  }
  return std::nullopt;
}

// Call order matters: the store (which throws when the project is in none), target, package lookup
// and frameworks phase are all obtained before the first add.
std::shared_ptr<XCRemoteSwiftPackageReference> PBXProject::addSwiftPackage(const std::string& repositoryURL,
                                                                           const std::string& productName,
                                                                           const VersionRequirement& versionRequirement,
                                                                           const std::string& targetName) {
  auto store = objects();
  auto target = targetNamed(*this, targetName);
  auto package = findSwiftPackageReference(*this, repositoryURL, productName, versionRequirement);
  auto phase = frameworksPhaseOf(*target);

  // A new package is added to the store and appended to the project's package list; an existing
  // one is reused as it stands.
  if (!package) {
    package = PBXObject::create<XCRemoteSwiftPackageReference>(repositoryURL, versionRequirement);
    store->add(package);
    auto listed = packages();
    listed.push_back(package);
    setPackages(listed);
  }
  auto product = addSwiftPackageProduct(*store, package, productName, *target);
  addProductBuildFile(*store, *phase, product);
  return package;
}

std::shared_ptr<XCSwiftPackageProductDependency> PBXProject::addLocalSwiftPackage(const platform::FilePath& path,
                                                                                  const std::string& productName,
                                                                                  const std::string& targetName,
                                                                                  bool addFileReference) {
  // Rejected before the store is touched, so an absolute path never changes anything.
  if (path.isAbsolute()) throw PBXProjError::pathIsAbsolute(path);
  auto store = objects();
  auto target = targetNamed(*this, targetName);
  // A product of that name is this package's only when the project already points at the package's
  // folder; a product of a remote package with that name would make the name ambiguous.
  auto folder = findFileReference(*store, productName, path.string());
  // Example: the store has "Foo" from a remote package, so findProduct with no package finds
  // nothing and this throws; a local "Foo" with no file reference named "Foo" at this path throws
  // too.
  if (hasProductNamed(*store, productName) && (!folder || !findProduct(*store, nullptr, productName))) {
    throw PBXProjError::multipleLocalPackages(productName);
  }
  auto phase = frameworksPhaseOf(*target);
  std::shared_ptr<PBXGroup> group;
  // The main group is resolved only when a folder reference will be added, so a missing main group
  // fails the call only then.
  if (addFileReference && !folder) {
    if (!mainGroupReference) throw PBXObjectError::objectNotFound("");
    group = mainGroupReference->getThrowingObject<PBXGroup>();
  }

  // A null package gives the product no package link, which marks it as local.
  auto product = addSwiftPackageProduct(*store, nullptr, productName, *target);
  addProductBuildFile(*store, *phase, product);
  // The folder reference goes to the end of the main group's children, typed as a folder, with the
  // group as its source tree.
  if (group) {
    auto reference = PBXObject::create<PBXFileReference>(PBXSourceTree::group(), productName, path.string());
    reference->lastKnownFileType = "folder";
    store->add(reference);
    auto children = group->children();
    children.push_back(reference);
    group->setChildren(children);
  }
  return product;
}

// Optional fields are reset to their empty values when absent, so decoding into a used object
// leaves nothing from before.
void PBXProject::decode(ObjectDecoder& decoder) {
  name = decoder.decodeStringIfPresent("name").value_or("");
  buildConfigurationListReference = decoder.decodeReference("buildConfigurationList");
  compatibilityVersion = decoder.decodeString("compatibilityVersion");
  preferredProjectObjectVersion = decoder.decodeStringIfPresent("preferredProjectObjectVersion");
  developmentRegion = decoder.decodeStringIfPresent("developmentRegion");
  // Reset first; an integer is taken as is, text is parsed by signedNumber ("1" gives 1, "yes"
  // gives 0), and an absent key stays 0.
  hasScannedForEncodings = 0;
  auto scanned = decoder.find("hasScannedForEncodings");
  if (scanned && scanned->type == platform::PropertyList::Type::integer) {
    hasScannedForEncodings = scanned->integer;
  } else if (auto text = decoder.decodeStringIfPresent("hasScannedForEncodings")) {
    hasScannedForEncodings = signedNumber(*text);
  }
  knownRegions = decoder.decodeStringsIfPresent("knownRegions").value_or(std::vector<std::string>{});
  mainGroupReference = decoder.decodeReference("mainGroup");
  minimizedProjectReferenceProxies.reset();
  // A flag; as text in the old-style form, a number or Boolean in the others.
  if (auto minimized = decoder.find("minimizedProjectReferenceProxies");
      minimized && (minimized->type == platform::PropertyList::Type::integer ||
                    minimized->type == platform::PropertyList::Type::boolean)) {
    // Numbers and Booleans become decimal text; a large value is printed from its unsigned form so
    // it does not come out negative.
    minimizedProjectReferenceProxies = minimized->largeInteger ? std::to_string(minimized->unsignedInteger)
                                                               : std::to_string(minimized->integer);
  } else {
    minimizedProjectReferenceProxies = decoder.decodeStringIfPresent("minimizedProjectReferenceProxies");
  }
  productsGroupReference = decoder.decodeReferenceIfPresent("productRefGroup");
  projectDirPath = decoder.decodeStringIfPresent("projectDirPath").value_or("");

  // Each array element must be a dictionary, else typeMismatch; every key's value is read as a
  // reference through a nested decoder over that dictionary.
  projectReferences.clear();
  if (auto tables = decoder.decodeArrayIfPresent("projectReferences")) {
    for (const auto& table : *tables) {
      auto entries = table.dictionary();
      if (!entries) {
        throw DecodingError::typeMismatch(decoder.label(), "projectReferences", "an array of dictionaries",
                                          platform::typeName(table.type()));
      }
      auto nested = decoder.nested(*entries);
      auto& references = projectReferences.emplace_back();
      for (const auto& entry : *entries) references.emplace(entry.first, nested.decodeReference(entry.first));
    }
  }

  // "projectRoots" wins over "projectRoot"; with neither the list is empty.
  if (auto roots = decoder.decodeStringsIfPresent("projectRoots")) {
    projectRoots = std::move(*roots);
  } else if (auto root = decoder.decodeStringIfPresent("projectRoot")) {
    projectRoots = {std::move(*root)};
  } else {
    projectRoots.clear();
  }
  targetReferences = decoder.decodeReferencesIfPresent("targets").value_or(std::vector<ReferencePtr>{});
  packageReferences = decoder.decodeReferencesIfPresent("packageReferences").value_or(std::vector<ReferencePtr>{});

  // The per-target split is rebuilt from scratch on each decode.
  attributes = decoder.decodeDictionaryIfPresent("attributes").value_or(PlistDictionary{});
  targetAttributeReferences.clear();
  // Only a table of tables is split out; any other "TargetAttributes" value stays in `attributes`
  // and is written back as read.
  if (auto perTarget = findKey(attributes, kTargetAttributes);
      perTarget != attributes.end() && isTableOfTables(perTarget->second)) {
    for (const auto& [identifier, table] : *perTarget->second.dictionary()) {
      TargetAttributes values;
      for (const auto& [key, value] : *table.dictionary()) values.emplace_back(key, value);
      // Each target identifier becomes a reference through the decoder; the values are kept as
      // property lists, never as links.
      targetAttributeReferences.emplace_back(decoder.reference(identifier), std::move(values));
    }
    attributes.erase(perTarget);
  }
  // The base part is decoded after the project's own fields.
  PBXObject::decode(decoder);
}

// Only "ProductGroup" and "ProjectRef" are written; a table missing either key, or with a null
// link under one, is dropped entirely.
PlistValue PBXProject::projectReferencesValue() const {
  PlistValue::Array entries;
  for (const auto& table : projectReferences) {
    auto group = table.find(Xcode::ProjectReference::productGroupKey);
    auto project = table.find(Xcode::ProjectReference::projectReferenceKey);
    if (group == table.end() || project == table.end() || !group->second || !project->second) continue;
    entries.push_back(PlistValue{
        {"ProductGroup", referenceValue(*group->second, nameOrPathOf<PBXGroup>(group->second))},
        {"ProjectRef", referenceValue(*project->second, nameOrPathOf<PBXFileElement>(project->second))},
    });
  }
  return PlistValue(std::move(entries));
}

// Works on a copy, so writing never changes the stored attributes.
PlistValue PBXProject::attributesValue() const {
  PlistDictionary written = attributes;
  // A "TargetAttributes" value that is not a table of tables stays as read while no per-target
  // attributes replace it.
  auto leftover = findKey(written, kTargetAttributes);
  // Three cases: no leftover key, so "TargetAttributes" is always written, as an empty table when
  // there are no per-target tables; a leftover with no per-target tables is kept as read; a
  // leftover with per-target tables is replaced.
  if (leftover == written.end() || !targetAttributeReferences.empty()) {
    PlistDictionary perTarget;
    for (const auto& [reference, table] : targetAttributeReferences) {
      if (!reference) continue;
      PlistDictionary values;
      for (const auto& [key, value] : table) {
        if (auto linked = std::get_if<ReferencePtr>(&value)) {
          // A link is written as its identifier text; a null link drops that key.
          if (*linked) values.emplace_back(key, std::string((*linked)->value()));
        } else {
          values.emplace_back(key, std::get<PropertyList>(value));
        }
      }
      perTarget.emplace_back(reference->value(), std::move(values));
    }
    if (leftover != written.end()) written.erase(leftover);
    // Appended after the other keys, so "TargetAttributes" ends up last in the written dictionary.
    written.emplace_back(kTargetAttributes, std::move(perTarget));
  }
  return plistValue(written);
}

const std::string& PBXProject::nameInComments(const PBXProj& proj) const {
  static const std::string kNone;
  const auto& root = proj.rootObjectReference;
  // With no root, or when this project is the root by identifier, the real name comes back; any
  // other project gets the shared empty text.
  return root && root->value() != reference()->value() ? kNone : name;
}

std::optional<std::string> PBXProject::keyComment() const { return "Project object"; }

void PBXProject::plistFields(PlistFields& fields, const PBXProj& proj) const {
  // Optional fields are omitted when absent, while compatibilityVersion, hasScannedForEncodings
  // (as decimal text) and projectDirPath are always written.
  fields.text("isa", isa());
  if (buildConfigurationListReference) {
    fields.reference("buildConfigurationList", *buildConfigurationListReference,
                     "Build configuration list for PBXProject \"" + nameInComments(proj) + "\"");
  }
  fields.text("compatibilityVersion", compatibilityVersion);
  fields.textIfPresent("preferredProjectObjectVersion", preferredProjectObjectVersion);
  fields.textIfPresent("developmentRegion", developmentRegion);
  fields.text("hasScannedForEncodings", std::to_string(hasScannedForEncodings));
  if (!knownRegions.empty()) fields.texts("knownRegions", knownRegions);
  if (mainGroupReference) {
    fields.reference("mainGroup", *mainGroupReference, nameOrPathOf<PBXGroup>(mainGroupReference));
  }
  fields.textIfPresent("minimizedProjectReferenceProxies", minimizedProjectReferenceProxies);
  if (productsGroupReference) {
    fields.reference("productRefGroup", *productsGroupReference, nameOrPathOf<PBXGroup>(productsGroupReference));
  }
  fields.text("projectDirPath", projectDirPath);
  // Mirrors decode: no roots gives "projectRoot" as empty text, one root gives "projectRoot", two
  // or more give "projectRoots".
  if (projectRoots.size() < 2) {
    fields.text("projectRoot", projectRoots.empty() ? std::string() : projectRoots.front());
  } else {
    fields.texts("projectRoots", projectRoots);
  }
  if (!projectReferences.empty()) fields.value("projectReferences", projectReferencesValue());
  // A target's comment is its name; the callback returns false when the reference does not resolve
  // to a target.
  fields.identifiers("targets", targetReferences, [](const PBXObjectReference& target, std::string& out) {
    auto object = target.getObject<PBXTarget>();
    if (!object) return false;
    out += object->name;
    return true;
  });
  // "packageReferences" is left out entirely when the project lists no packages.
  if (auto linked = packages(); !linked.empty()) {
    PlistValue::Array entries;
    entries.reserve(linked.size());
    for (const auto& package : linked) {
      entries.push_back(referenceValue(*package->reference(), package->entryComment()));
    }
    fields.value("packageReferences", PlistValue(std::move(entries)));
  }
  // Always written, even when empty, because attributesValue always yields a dictionary.
  fields.value("attributes", attributesValue());
}

bool PBXProject::isEqual(const PBXObject& other) const {
  // Links are compared by identifier, so two projects whose links point at distinct but
  // same-identifier objects are equal; attributes compare as property lists, per-target tables
  // ignore order, and the base part is checked last.
  auto project = dynamic_cast<const PBXProject*>(&other);
  return project && name == project->name &&
         sameIdentifier(buildConfigurationListReference, project->buildConfigurationListReference) &&
         compatibilityVersion == project->compatibilityVersion &&
         preferredProjectObjectVersion == project->preferredProjectObjectVersion &&
         developmentRegion == project->developmentRegion &&
         hasScannedForEncodings == project->hasScannedForEncodings && knownRegions == project->knownRegions &&
         sameIdentifier(mainGroupReference, project->mainGroupReference) &&
         minimizedProjectReferenceProxies == project->minimizedProjectReferenceProxies &&
         sameIdentifier(productsGroupReference, project->productsGroupReference) &&
         projectDirPath == project->projectDirPath &&
         sameProjectReferences(projectReferences, project->projectReferences) &&
         projectRoots == project->projectRoots && sameIdentifiers(targetReferences, project->targetReferences) &&
         PropertyList(attributes) == PropertyList(project->attributes) &&
         samePerTargetAttributes(targetAttributeReferences, project->targetAttributeReferences) &&
         sameIdentifiers(packageReferences, project->packageReferences) && PBXObject::isEqual(other);
}

}  // namespace tessel
