#include "Outfitter/Outfitter.hpp"

#include "Outfitter/Step.hpp"

namespace outfitter {

int Outfitter::run() const {
  bool failed = false;
  for (Step step : kSteps) {
    if (outfitter::run(step, projectPath, target) == StepOutcome::failed) failed = true;
  }
  return failed ? 1 : 0;
}

}  // namespace outfitter
