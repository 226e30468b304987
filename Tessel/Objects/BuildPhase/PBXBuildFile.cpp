/*
 * Links a build file to its file element or package product through references that are resolved
 * only on demand, and writes the entries of the build-file section. The constructor and setters
 * store references, and file() and product() resolve them against the store. fileName picks the
 * name that comments use. The comment helpers format "<name> in <phase>", with "(null)" for a
 * missing name. PBXBuildPhaseFile pairs a build file with its phase so that one entry and its key
 * comment can be written.
 */
#include "Tessel/Objects/BuildPhase/PBXBuildFile.hpp"

#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Files/PBXFileElement.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Project/References.hpp"
#include "Tessel/Utils/ObjectDecoder.hpp"

namespace tessel {

PBXBuildFile::PBXBuildFile(const std::shared_ptr<PBXFileElement>& file,
                           const std::shared_ptr<XCSwiftPackageProductDependency>& product,
                           std::optional<platform::PlistDictionary> settings, std::optional<std::string> platformFilter,
                           std::optional<std::vector<std::string>> platformFilters)
    : fileReference(referenceOf(file)),
      productReference(referenceOf(product)),
      settings(std::move(settings)),
      platformFilter(std::move(platformFilter)),
      platformFilters(std::move(platformFilters)) {}

// A key that is absent resets its field to null or none, so decoding replaces whatever the object
// held; the shared PBXObject keys are read last.
void PBXBuildFile::decode(ObjectDecoder& decoder) {
  fileReference = decoder.decodeReferenceIfPresent("fileRef");
  productReference = decoder.decodeReferenceIfPresent("productRef");
  settings = decoder.decodeDictionaryIfPresent("settings");
  platformFilter = decoder.decodeStringIfPresent("platformFilter");
  platformFilters = decoder.decodeStringsIfPresent("platformFilters");
  PBXObject::decode(decoder);
}

std::shared_ptr<PBXFileElement> PBXBuildFile::file() const { return resolved<PBXFileElement>(fileReference); }

void PBXBuildFile::setFile(const std::shared_ptr<PBXFileElement>& file) { fileReference = referenceOf(file); }

std::shared_ptr<XCSwiftPackageProductDependency> PBXBuildFile::product() const {
  return resolved<XCSwiftPackageProductDependency>(productReference);
}

void PBXBuildFile::setProduct(const std::shared_ptr<XCSwiftPackageProductDependency>& product) {
  productReference = referenceOf(product);
}

std::optional<std::string> PBXBuildFile::fileName() const {
  // An element whose fileName() is none falls through to the product, so a build file whose file
  // reference does not resolve still gets the product's name.
  if (auto element = file(); element && element->fileName()) return element->fileName();
  if (auto dependency = product()) return dependency->productName;
  return std::nullopt;
}

// Besides the references and the settings, compared as untyped plist values, the linked phase
// takes part through sameLinked.
bool PBXBuildFile::isEqual(const PBXObject& other) const {
  auto buildFile = dynamic_cast<const PBXBuildFile*>(&other);
  return buildFile && sameIdentifier(fileReference, buildFile->fileReference) &&
         sameIdentifier(productReference, buildFile->productReference) && sameUntyped(settings, buildFile->settings) &&
         platformFilter == buildFile->platformFilter && sameLinked(buildPhase, buildFile->buildPhase) &&
         PBXObject::isEqual(other);
}

// For example, "App.swift" and "Sources" give "App.swift in Sources", and no name gives "(null) in
// Sources"; reserving file + 4 + phase covers the " in " separator, so the appends allocate at
// most once.
std::string buildFileComment(const std::optional<std::string>& fileName, std::string_view phaseName) {
  std::string_view file = fileName ? std::string_view(*fileName) : std::string_view("(null)");
  std::string comment;
  comment.reserve(file.size() + 4 + phaseName.size());
  comment.append(file).append(" in ").append(phaseName);
  return comment;
}

// None when the phase has no display name, so the entry is written without a comment.
std::optional<std::string> buildFileComment(const std::optional<std::string>& fileName, const PBXBuildPhase& phase) {
  auto phaseName = phase.displayName();
  if (!phaseName) return std::nullopt;
  return buildFileComment(fileName, *phaseName);
}

void appendBuildFileComment(std::string& out, const PBXBuildFile* buildFile, std::string_view phaseName) {
  // As fileName(), without copying the name.
  const std::string* name = nullptr;
  // Declared outside the branch so that the resolved element and product stay alive while name
  // points into them, up to the append below.
  std::shared_ptr<PBXFileElement> element;
  std::shared_ptr<XCSwiftPackageProductDependency> product;
  if (buildFile) {
    element = buildFile->file();
    if (element && element->nameOrPath()) name = &*element->nameOrPath();
    // The product is tried only when the element gives no name, in the same order as fileName().
    if (!name && (product = buildFile->product())) name = &product->productName;
  }
  out.append(name ? std::string_view(*name) : std::string_view("(null)")).append(" in ").append(phaseName);
}

std::optional<std::string> PBXBuildPhaseFile::keyComment() const {
  return buildFileComment(buildFile->fileName(), *buildPhase);
}

// Returns false, appending nothing, when the phase has no display name; the key is then written
// without a comment.
bool PBXBuildPhaseFile::appendKeyComment(std::string& out) const {
  auto phaseName = buildPhase->displayName();
  if (!phaseName) return false;
  appendBuildFileComment(out, buildFile.get(), *phaseName);
  return true;
}

// fileRef is written whenever it is set, even when it resolves to no file element; in that case it
// is written without a comment.
void PBXBuildPhaseFile::plistFields(PlistFields& fields, const PBXProj&) const {
  const PBXBuildFile& file = *buildFile;
  fields.text("isa", "PBXBuildFile");
  if (file.fileReference) {
    auto element = file.fileReference->getObject<PBXFileElement>();
    std::optional<std::string_view> comment;
    if (element && element->nameOrPath()) comment = *element->nameOrPath();
    fields.reference("fileRef", *file.fileReference, comment);
  }
  // Like fileRef, productRef is written whenever it is set; only its comment depends on product()
  // resolving.
  if (file.productReference) {
    auto product = file.product();
    fields.reference("productRef", *file.productReference,
                     product ? std::optional<std::string_view>(product->productName) : std::nullopt);
  }
  if (file.settings) fields.untyped("settings", *file.settings);
  fields.textIfPresent("platformFilter", file.platformFilter);
  fields.textsIfPresent("platformFilters", file.platformFilters);
}

// Delegates to isEqual on both sides, so platformFilters plays no part here either.
bool PBXBuildPhaseFile::operator==(const PBXBuildPhaseFile& other) const {
  return buildFile->isEqual(*other.buildFile) && buildPhase->isEqual(*other.buildPhase);
}

}  // namespace tessel
