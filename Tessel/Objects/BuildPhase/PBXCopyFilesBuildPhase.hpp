#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

namespace tessel {

// A phase that copies its build files into a destination: a subfolder of the product, named by a
// code, and a path inside it.
class PBXCopyFilesBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXCopyFilesBuildPhase; }

  // The destination folder, as the code "dstSubfolderSpec" holds. A code read from a file that
  // names none of these is kept as read, so that it is written back unchanged.
  enum class SubFolder : std::uint64_t {
    absolutePath = 0,
    productsDirectory = 16,
    wrapper = 1,
    executables = 6,
    resources = 7,
    javaResources = 15,
    frameworks = 10,
    sharedFrameworks = 11,
    sharedSupport = 12,
    plugins = 13,
    other = 14,
  };

  std::optional<std::string> dstPath;
  std::optional<SubFolder> dstSubfolderSpec;
  std::optional<std::string> name;

  BuildPhase buildPhase() const override { return BuildPhase::copyFiles; }
  // `name`, else "CopyFiles".
  std::optional<std::string> displayName() const override { return name ? *name : "CopyFiles"; }

  // The shared keys, "isa", and "dstPath", "name" and "dstSubfolderSpec" when set.
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXCopyFilesBuildPhase() = default;
  explicit PBXCopyFilesBuildPhase(std::optional<std::string> dstPath,
                                  std::optional<SubFolder> dstSubfolderSpec = std::nullopt,
                                  std::optional<std::string> name = std::nullopt,
                                  std::uint64_t buildActionMask = defaultBuildActionMask,
                                  bool runOnlyForDeploymentPostprocessing = false)
      : PBXBuildPhase(std::nullopt, std::nullopt, buildActionMask, runOnlyForDeploymentPostprocessing),
        dstPath(std::move(dstPath)),
        dstSubfolderSpec(dstSubfolderSpec),
        name(std::move(name)) {}
  // Reads "dstPath", "dstSubfolderSpec" and "name", then the shared keys.
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
