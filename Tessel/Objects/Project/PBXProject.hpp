#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Packages/XCRemoteSwiftPackageReference.hpp"
#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class XCConfigurationList;
class PBXGroup;
class PBXFileElement;
class PBXTarget;
class XCSwiftPackageProductDependency;

// The project object at the root of the object graph: project-wide settings, free-form attributes,
// and the links to the main group, the products group, the configuration list, the targets, the
// referenced projects and the remote packages.
//
// Per-target attributes (the "TargetAttributes" table of "attributes") are kept apart, keyed by
// the target's reference itself, so that they follow a target whose temporary identifier is
// replaced at write time.
class PBXProject : public PBXObject, public PlistSerializable {
 public:
  // A per-target attribute: a property-list value, or a link to a project object, which is
  // written as the object's identifier.
  using AttributeValue = std::variant<platform::PropertyList, ReferencePtr>;
  using TargetAttributes = std::vector<std::pair<std::string, AttributeValue>>;
  // One referenced project: keys such as "ProjectRef" and "ProductGroup" to the linked objects.
  using ProjectReference = std::map<std::string, ReferencePtr, std::less<>>;

  ObjectKind kind() const override { return ObjectKind::PBXProject; }

  // Read from "name" but never written; the document sets it to the bundle's name when it is read
  // from inside an .xcodeproj.
  std::string name;
  ReferencePtr buildConfigurationListReference;
  std::string compatibilityVersion;
  // Written by recent Xcode versions; kept and written back when present so a save does not drop it.
  std::optional<std::string> preferredProjectObjectVersion;
  std::optional<std::string> developmentRegion;
  std::int64_t hasScannedForEncodings = 0;
  std::vector<std::string> knownRegions;
  ReferencePtr mainGroupReference;
  // Written by recent Xcode versions ("1"); kept as read and written back when present.
  std::optional<std::string> minimizedProjectReferenceProxies;
  // "productRefGroup"; null when absent.
  ReferencePtr productsGroupReference;
  std::string projectDirPath;
  std::vector<ProjectReference> projectReferences;
  // "projectRoot" (one entry) or "projectRoots" (two or more).
  std::vector<std::string> projectRoots;
  std::vector<ReferencePtr> targetReferences;
  // Every project attribute except the per-target ones.
  platform::PlistDictionary attributes;
  std::vector<std::pair<ReferencePtr, TargetAttributes>> targetAttributeReferences;
  std::optional<std::vector<ReferencePtr>> packageReferences;

  std::shared_ptr<XCConfigurationList> buildConfigurationList() const;
  void setBuildConfigurationList(const std::shared_ptr<XCConfigurationList>& list);
  std::shared_ptr<PBXGroup> mainGroup() const;
  void setMainGroup(const std::shared_ptr<PBXGroup>& group);
  std::shared_ptr<PBXGroup> productsGroup() const;
  void setProductsGroup(const std::shared_ptr<PBXGroup>& group);
  // The referenced projects with their links resolved; a link that does not resolve to a file
  // element is left out of its table.
  std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>> projects() const;
  void setProjects(const std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>>& projects);
  std::vector<std::shared_ptr<PBXTarget>> targets() const;
  void setTargets(const std::vector<std::shared_ptr<PBXTarget>>& targets);
  std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>> packages() const;
  void setPackages(const std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>>& packages);

  // The per-target attributes of the targets that resolve, in stored order.
  std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>> targetAttributes() const;
  // Replaces every per-target attribute table by the given ones.
  void setTargetAttributes(const std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>>& attributes);
  // Stores the target's table, replacing an earlier one.
  void setTargetAttributes(TargetAttributes attributes, const PBXTarget& target);
  void removeTargetAttributes(const PBXTarget& target);
  void clearAllTargetAttributes();
  // The table stored for the target; none when there is none.
  std::optional<TargetAttributes> attributesFor(const PBXTarget& target) const;

  // Makes the target named `targetName` link `productName` of the package at `repositoryURL`: the
  // package (one of the project's packages with that URL, else a new one), the product dependency
  // (reused only when both package and product name match), its listing in the target and a build
  // file for it in the target's frameworks phase. Anything already there is reused, so calling it
  // twice changes nothing the second time. Returns the package.
  //
  // Everything is looked up before anything is added, so a failure leaves the project unchanged:
  // PBXObjectError::orphaned (project in no store), PBXProjError::targetNotFound,
  // PBXProjError::multipleRemotePackages (the URL is there with another requirement),
  // PBXProjError::frameworksBuildPhaseNotFound and the errors of the target's phase finder.
  std::shared_ptr<XCRemoteSwiftPackageReference> addSwiftPackage(
      const std::string& repositoryURL, const std::string& productName,
      const XCRemoteSwiftPackageReference::VersionRequirement& versionRequirement, const std::string& targetName);

  // The same for a package in the folder at the relative `path`: its product dependency has no
  // package link. With `addFileReference`, a folder reference named `productName` with that path
  // joins the main group, unless the store already has one of that name and path. Returns the
  // product dependency.
  //
  // A product dependency of that name already there is reused when it has no package and a file
  // reference of that name has that path; otherwise (a remote package's product of that name
  // included) PBXProjError::multipleLocalPackages. Further failures, all before anything is added:
  // PBXProjError::pathIsAbsolute, the failures of addSwiftPackage but the requirement's, and
  // PBXObjectError::objectNotFound (or objectsReleased) for a main group that cannot be resolved
  // when a folder reference is to be added.
  std::shared_ptr<XCSwiftPackageProductDependency> addLocalSwiftPackage(const platform::FilePath& path,
                                                                        const std::string& productName,
                                                                        const std::string& targetName,
                                                                        bool addFileReference);

  // The name as the comments of a document's file give it. The name is never written, and only the
  // root project's comes back when the file is read (from the bundle's name), so another project
  // of a document that has a root is named by the empty text there, as it is once read back.
  const std::string& nameInComments(const PBXProj& proj) const;

  std::optional<std::string> keyComment() const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXProject() = default;
  PBXProject(std::string name, const std::shared_ptr<XCConfigurationList>& buildConfigurationList,
             std::string compatibilityVersion, const std::shared_ptr<PBXGroup>& mainGroup,
             std::optional<std::string> developmentRegion = std::nullopt, std::int64_t hasScannedForEncodings = 0,
             std::vector<std::string> knownRegions = {}, const std::shared_ptr<PBXGroup>& productsGroup = nullptr,
             std::string projectDirPath = {},
             const std::vector<std::map<std::string, std::shared_ptr<PBXFileElement>, std::less<>>>& projects = {},
             std::vector<std::string> projectRoots = {}, const std::vector<std::shared_ptr<PBXTarget>>& targets = {},
             const std::vector<std::shared_ptr<XCRemoteSwiftPackageReference>>& packages = {},
             platform::PlistDictionary attributes = {},
             const std::vector<std::pair<std::shared_ptr<PBXTarget>, TargetAttributes>>& targetAttributes = {});
  void decode(ObjectDecoder& decoder) override;

 private:
  // The "attributes" value as written, with the per-target table as "TargetAttributes".
  PlistValue attributesValue() const;
  PlistValue projectReferencesValue() const;
};

}  // namespace tessel
