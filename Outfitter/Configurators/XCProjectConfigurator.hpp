#pragma once

#include "Outfitter/Configurators/Configurator.hpp"

namespace outfitter {

// The step "Project update": adds the "Crashlytics" run-script phase that uploads crash-report
// symbols, makes every configuration of the app target produce dSYM files, and adds the SDK's key
// file and the Google service property list to the project and the target's resources. A missing
// key file or property list is reported with a notice; the references are added all the same. A
// missing crash-report script (Crashlytics/run in the working directory) fails the step before
// anything is changed.
class XCProjectConfigurator final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  void setupCrashlytics(tessel::Tessel& project) const;
};

}  // namespace outfitter
