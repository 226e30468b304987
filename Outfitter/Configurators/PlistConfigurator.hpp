#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Outfitter/Configurators/Configurator.hpp"
#include "Platform/FilePath.hpp"

namespace tessel {
class XCBuildConfiguration;
}

namespace outfitter {

// The step "Plist update": merges the prepared values of ./plists/NewPlistValues.plist and the
// identifiers of ./plists/SKAdNetworkIdentifier.plist into the app target's Info.plist. When no
// configuration of the target names an Info.plist, a new ./Info.plist is written, every
// configuration is pointed at it, and it is added to the project's main group.
class PlistConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  // The Info.plist the first configuration with a non-empty INFOPLIST_FILE names; none when no
  // configuration does.
  std::optional<platform::FilePath> getInfoPlistPath(
      const std::vector<std::shared_ptr<tessel::XCBuildConfiguration>>& configurations) const;
  // Adds the new Info.plist's reference to the main group and saves the bundle.
  void addFile(const std::string& name, const std::string& path, tessel::Tessel& project) const;
};

}  // namespace outfitter
