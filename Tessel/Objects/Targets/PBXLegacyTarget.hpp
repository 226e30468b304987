/*
 * Declares a target whose product an outside tool builds. It holds the tool's path, arguments,
 * working directory and environment flag beside the common target fields.
 */
#pragma once

#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace tessel {

// A target built by an outside build tool.
class PBXLegacyTarget : public PBXTarget {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXLegacyTarget; }

  // The path of the tool to run; it is written only when present.
  std::optional<std::string> buildToolPath;
  // The tool's arguments as one string; the key is left out of the entry when absent.
  std::optional<std::string> buildArgumentsString;
  // Whether the tool gets the build settings in its environment.
  bool passBuildSettingsInEnvironment = false;
  // The directory the tool runs in; it is left out of the entry when absent.
  std::optional<std::string> buildWorkingDirectory;

  // Adds the tool keys after the common target keys.
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;
  bool isEqual(const PBXObject& other) const override;

 protected:
  // The constructors are protected, so instances come from the object factory or from decoding,
  // not from direct construction.
  PBXLegacyTarget() = default;
  // Passes an empty package product list to PBXTarget, so a legacy target made here starts with
  // none. Each object argument is kept only as its reference.
  explicit PBXLegacyTarget(std::string name, std::optional<std::string> buildToolPath = std::nullopt,
                           std::optional<std::string> buildArgumentsString = std::nullopt,
                           bool passBuildSettingsInEnvironment = false,
                           std::optional<std::string> buildWorkingDirectory = std::nullopt,
                           const std::shared_ptr<XCConfigurationList>& buildConfigurationList = nullptr,
                           const std::vector<std::shared_ptr<PBXBuildPhase>>& buildPhases = {},
                           const std::vector<std::shared_ptr<PBXBuildRule>>& buildRules = {},
                           const std::vector<std::shared_ptr<PBXTargetDependency>>& dependencies = {},
                           std::optional<std::string> productName = std::nullopt,
                           const std::shared_ptr<PBXFileReference>& product = nullptr,
                           std::optional<PBXProductType> productType = std::nullopt)
      : PBXTarget(std::move(name), buildConfigurationList, buildPhases, buildRules, dependencies, {},
                  std::move(productName), product, std::move(productType)),
        buildToolPath(std::move(buildToolPath)),
        buildArgumentsString(std::move(buildArgumentsString)),
        passBuildSettingsInEnvironment(passBuildSettingsInEnvironment),
        buildWorkingDirectory(std::move(buildWorkingDirectory)) {}
  // Fills the tool fields, then calls PBXTarget::decode for the rest.
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
