/*
 * The step checks whether the app target already carries the marker build phase, then whether the
 * setup script is in the working directory; either failing check writes a notice and answers
 * false. Otherwise it copies the script and runs it, answering true.
 */
#include "Outfitter/Configurators/AppLovinConfigurator.hpp"

#include "Outfitter/Configurators/Shell.hpp"
#include "Platform/FilePath.hpp"
#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace outfitter {

namespace {

constexpr const char* kMarkerPhaseName = "AppLovinQualityService";
constexpr const char* kSetupScript = "AppLovinQualityServiceSetup-ios.rb";
constexpr const char* kCopyCommand = "cp AppLovinQualityServiceSetup-ios.rb ../";
constexpr const char* kRunCommand = "ruby ../AppLovinQualityServiceSetup-ios.rb";

}  // namespace

bool AppLovinConfigurator::applovinAlreadyConfigured() const {
  // getTarget throws CustomError::unknownTarget when the app target is missing.
  tessel::Tessel project(projectPath());
  auto target = getTarget(appTarget(), project);
  for (const auto& phase : target->buildPhases()) {
    if (phase->displayName() == kMarkerPhaseName) return true;
  }
  return false;
}

bool AppLovinConfigurator::run() {
  if (applovinAlreadyConfigured()) {
    writeNotice("ℹ️  AppLovin already installed");
    return false;
  }
  if (!platform::FilePath(kSetupScript).exists()) {
    writeNotice("ℹ️  AppLovinQualityServiceSetup-ios.rb not found");
    return false;
  }
  // The copy must come first, because the run command executes the copy in the parent folder, not
  // the original.
  runShellCommand(kCopyCommand);
  runShellCommand(kRunCommand);
  return true;
}

}  // namespace outfitter
