#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Outfitter/Configurators/Configurator.hpp"
#include "Platform/FilePath.hpp"

namespace tessel {
class XCBuildConfiguration;
class XCConfigurationList;
}  // namespace tessel

namespace outfitter {

// The step "Plist update": merges the prepared values of ./plists/NewPlistValues.plist and the
// identifiers of ./plists/SKAdNetworkIdentifier.plist into every Info.plist the app target's
// configurations name. When none names one, the values go into ./Info.plist (a new file, or the one
// another target's run made there), every configuration is pointed at it, and it is added to the
// project's main group; that way is taken only in the scripts folder.
class PlistConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

  // What one level of build settings says about INFOPLIST_FILE: the plain form's value when the
  // level sets it, and each conditional form ("INFOPLIST_FILE[sdk=macosx*]") it sets with its value,
  // in the order the level lists them.
  struct LevelSetting {
    std::optional<std::string> value;
    std::vector<std::pair<std::string, std::string>> conditions;

    // True when this level decides the setting, so lower levels are not looked at.
    bool decides() const { return value || !conditions.empty(); }
  };

 private:
  // The Info.plists the configuration's INFOPLIST_FILE names, found as Xcode finds a build
  // setting: in the configuration's own settings, its base .xcconfig file (with what that
  // includes), the project's configuration of the same name, and that one's base .xcconfig file;
  // the first that sets it, plainly or under a condition, decides. Every value that level sets,
  // the plain one first and then those under a condition, names one unless it is empty: a build
  // for another platform or architecture uses the file of its condition. The references
  // TARGET_NAME, PROJECT_NAME, SRCROOT, SOURCE_ROOT and PROJECT_DIR in a value are expanded.
  // CustomError::conditionalInfoPlistSetting when the deciding level sets it only under a
  // condition (its plain form absent or empty), CustomError::unresolvedInfoPlistSetting when another
  // reference is left in a value.
  std::vector<platform::FilePath> getInfoPlistPaths(const tessel::XCBuildConfiguration& configuration,
                                                    const tessel::XCConfigurationList* projectConfigurations) const;
  // What a configuration's base .xcconfig file says about INFOPLIST_FILE; nothing when it has no
  // base file. UnreadableFileError when the file is missing or cannot be located, and the .xcconfig
  // reader's errors when it cannot be read.
  LevelSetting baseConfigurationSetting(const tessel::XCBuildConfiguration& configuration) const;
  // Adds the new Info.plist's reference (relative to the project's folder) to the main group,
  // unless some file reference of the project, in whatever group, names that file already (another
  // app target of the project took the same way), and saves the bundle.
  void addFile(const std::string& name, const std::string& path, tessel::Tessel& project) const;
};

}  // namespace outfitter
