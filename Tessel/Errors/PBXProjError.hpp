#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Each case sets only its own fields; the `{}` initialisers let it name just those.
struct PBXProjErrorPayload {
  platform::FilePath path{};                 // notFound, pathIsAbsolute
  platform::FilePath sourceRoot{};           // invalidGroupPath
  std::optional<std::string> elementPath{};  // invalidGroupPath
  std::string targetName{};                  // the three cases of a missing target or phase
  std::string productName{};                 // multipleLocalPackages, multipleRemotePackages

  bool operator==(const PBXProjErrorPayload&) const = default;
};

// A project file and the edits made to it: the file is missing, a file element's full path cannot
// be computed, a target or build phase is missing, a path is absolute where a relative one is
// needed, or package references conflict.
class PBXProjError final : public ErrorEnumeration<PBXProjError, PBXProjErrorPayload> {
 public:
  static constexpr std::string_view kName = "PBXProjError";
  enum class Case {
    notFound,
    invalidGroupPath,
    targetNotFound,
    frameworksBuildPhaseNotFound,
    sourcesBuildPhaseNotFound,
    pathIsAbsolute,
    multipleLocalPackages,
    multipleRemotePackages,
  };

  static PBXProjError notFound(platform::FilePath path) {
    return {Case::notFound, {.path = std::move(path)}};
  }
  static PBXProjError invalidGroupPath(platform::FilePath sourceRoot,
                                       std::optional<std::string> elementPath) {
    return {Case::invalidGroupPath,
            {.sourceRoot = std::move(sourceRoot), .elementPath = std::move(elementPath)}};
  }
  static PBXProjError targetNotFound(std::string targetName) {
    return {Case::targetNotFound, {.targetName = std::move(targetName)}};
  }
  static PBXProjError frameworksBuildPhaseNotFound(std::string targetName) {
    return {Case::frameworksBuildPhaseNotFound, {.targetName = std::move(targetName)}};
  }
  static PBXProjError sourcesBuildPhaseNotFound(std::string targetName) {
    return {Case::sourcesBuildPhaseNotFound, {.targetName = std::move(targetName)}};
  }
  static PBXProjError pathIsAbsolute(platform::FilePath path) {
    return {Case::pathIsAbsolute, {.path = std::move(path)}};
  }
  static PBXProjError multipleLocalPackages(std::string productName) {
    return {Case::multipleLocalPackages, {.productName = std::move(productName)}};
  }
  static PBXProjError multipleRemotePackages(std::string productName) {
    return {Case::multipleRemotePackages, {.productName = std::move(productName)}};
  }

  const platform::FilePath& path() const { return payload().path; }
  const platform::FilePath& sourceRoot() const { return payload().sourceRoot; }
  const std::optional<std::string>& elementPath() const { return payload().elementPath; }
  const std::string& targetName() const { return payload().targetName; }
  const std::string& productName() const { return payload().productName; }

  std::string description() const override;

  // Same case and equal payloads; paths compare by their text.
  friend bool operator==(const PBXProjError& a, const PBXProjError& b) {
    return a.sameCaseAndPayload(b);
  }

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
