#pragma once

#include "Outfitter/Configurators/Configurator.hpp"

namespace outfitter {

// The step "Applovin configuration": runs the AppLovin quality-service setup script found in the
// working directory once, from a copy in the project's folder. A build phase named
// "AppLovinQualityService" in the app target marks the setup as done, and the step is skipped.
class AppLovinConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  bool applovinAlreadyConfigured() const;
};

}  // namespace outfitter
