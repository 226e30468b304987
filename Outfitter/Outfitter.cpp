#include "Outfitter/Outfitter.hpp"

#include "Outfitter/Step.hpp"
#include "Platform/FolderLock.hpp"
#include "Platform/Terminal.hpp"

namespace outfitter {

int Outfitter::run() const {
  // Every step loads the project and saves it whole: two runs on one project at the same time
  // would each write over the other's edits. The second run waits and then works on the first
  // one's result.
  const platform::FolderLock lock(projectPath, [this] {
    platform::writeLine("Another run of outfitter is updating " + projectPath + "; waiting for it to finish.", 2);
  });
  bool failed = false;
  for (Step step : kSteps) {
    if (outfitter::run(step, projectPath, target) == StepOutcome::failed) failed = true;
  }
  return failed ? 1 : 0;
}

}  // namespace outfitter
