#pragma once

#include <memory>
#include <optional>
#include <string>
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
// configurations name. When none names one, a new ./Info.plist is written, every configuration is
// pointed at it, and it is added to the project's main group.
class PlistConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  // The Info.plist the configuration's INFOPLIST_FILE names, found as Xcode finds a build
  // setting: in the configuration's own settings, its base .xcconfig file (with what that
  // includes), the project's configuration of the same name, and that one's base .xcconfig file;
  // the first that sets it decides. None when none sets it, or sets it empty.
  std::optional<platform::FilePath> getInfoPlistPath(const tessel::XCBuildConfiguration& configuration,
                                                     const tessel::XCConfigurationList* projectConfigurations) const;
  // The value of INFOPLIST_FILE in a configuration's base .xcconfig file; none when it has no base
  // file or the file does not set it. UnreadableFileError when the file is missing or cannot be
  // located, and the .xcconfig reader's errors when it cannot be read.
  std::optional<std::string> baseConfigurationSetting(const tessel::XCBuildConfiguration& configuration) const;
  // Adds the new Info.plist's reference (relative to the project's folder) to the main group and
  // saves the bundle.
  void addFile(const std::string& name, const std::string& path, tessel::Tessel& project) const;
};

}  // namespace outfitter
