#pragma once

#include "Outfitter/Configurators/Configurator.hpp"

namespace outfitter {

// The step "Import Events Sequences": adds every entry of the ./events folder (hidden ones left
// out, in name order) to the project and to the app target's resources. A folder that cannot be
// listed skips the step with a notice.
class EventsSequencesConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;
};

}  // namespace outfitter
