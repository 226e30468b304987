#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/PropertyList.hpp"
#include "Tessel/Objects/Project/PBXObject.hpp"
#include "Tessel/Utils/PlistValue.hpp"

namespace tessel {

class PBXBuildPhase;
class PBXFileElement;
class XCSwiftPackageProductDependency;

// Places one file element, or one package product, in one build phase, with optional per-file
// settings and platform filters.
class PBXBuildFile : public PBXObject {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXBuildFile; }

  // "fileRef"; null when absent.
  ReferencePtr fileReference;
  // "productRef"; null when absent.
  ReferencePtr productReference;
  std::optional<platform::PlistDictionary> settings;
  std::optional<std::string> platformFilter;
  std::optional<std::vector<std::string>> platformFilters;
  // The phase whose file list holds this build file. Set when a phase's files are set; reading a
  // file links no build file to its phase.
  std::weak_ptr<PBXBuildPhase> buildPhase;

  // The file element; null when absent or not a file element of the store.
  std::shared_ptr<PBXFileElement> file() const;
  void setFile(const std::shared_ptr<PBXFileElement>& file);
  // The package product; null when absent or not a product of the store.
  std::shared_ptr<XCSwiftPackageProductDependency> product() const;
  void setProduct(const std::shared_ptr<XCSwiftPackageProductDependency>& product);

  // The name the comments use: the element's name, else its path, else the product's name.
  std::optional<std::string> fileName() const;

  // Field by field; `platformFilters` does not take part.
  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXBuildFile() = default;
  explicit PBXBuildFile(const std::shared_ptr<PBXFileElement>& file,
                        const std::shared_ptr<XCSwiftPackageProductDependency>& product = nullptr,
                        std::optional<platform::PlistDictionary> settings = std::nullopt,
                        std::optional<std::string> platformFilter = std::nullopt,
                        std::optional<std::vector<std::string>> platformFilters = std::nullopt);
  // Reads "fileRef", "productRef", "settings", "platformFilter" and "platformFilters".
  void decode(ObjectDecoder& decoder) override;
};

// A build file paired with the phase that lists it: the unit of the written build-file section,
// whose entry comments name both ("App.swift in Sources").
struct PBXBuildPhaseFile : PlistSerializable {
  PBXBuildPhaseFile(std::shared_ptr<PBXBuildFile> buildFile, std::shared_ptr<PBXBuildPhase> buildPhase)
      : buildFile(std::move(buildFile)), buildPhase(std::move(buildPhase)) {}

  std::shared_ptr<PBXBuildFile> buildFile;
  std::shared_ptr<PBXBuildPhase> buildPhase;

  // The build file's entry: "isa", "fileRef" (always when set, commented when it resolves),
  // "productRef" (only when it resolves), "settings", "platformFilter" and "platformFilters"; the
  // key's comment names the file and the phase.
  std::optional<std::string> keyComment() const override;
  bool appendKeyComment(std::string& out) const override;
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool operator==(const PBXBuildPhaseFile& other) const;
};

// "<file name> in <phase name>", the comment of a build file wherever it is written: "(null)"
// stands for a missing file name; none when the phase has no name.
std::optional<std::string> buildFileComment(const std::optional<std::string>& fileName, const PBXBuildPhase& phase);
std::string buildFileComment(const std::optional<std::string>& fileName, std::string_view phaseName);
// The same comment appended to `out`, for a build file that may be null (a listed identifier that
// names none).
void appendBuildFileComment(std::string& out, const PBXBuildFile* buildFile, std::string_view phaseName);

}  // namespace tessel
