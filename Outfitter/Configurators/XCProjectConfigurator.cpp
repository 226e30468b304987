#include "Outfitter/Configurators/XCProjectConfigurator.hpp"

#include "Outfitter/CustomError.hpp"
#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Configuration/XCConfigurationList.hpp"
#include "Tessel/Objects/Targets/PBXTarget.hpp"

namespace outfitter {

namespace {

constexpr const char* kKeyFile = "VantrelKeys.json";
constexpr const char* kGoogleServiceFile = "GoogleService-Info.plist";
constexpr const char* kDebugInformationFormat = "DEBUG_INFORMATION_FORMAT";
constexpr const char* kWithDSYM = "dwarf-with-dsym";

void noticeWhenMissing(const char* fileName) {
  if (platform::FilePath(fileName).exists()) return;
  writeNotice(std::string("ℹ️  ") + fileName + " not found");
  writeNotice("ℹ️  Contact our team to find out what to do.");
}

}  // namespace

void XCProjectConfigurator::setupCrashlytics(tessel::Tessel& project) const {
  addRunScriptPhase(project, ShellScript::crashlitycs(scriptsFolder()));
  auto list = getTarget(appTarget(), project)->buildConfigurationList();
  if (!list) throw CustomError::noBuildConfig();
  for (const auto& configuration : list->buildConfigurations()) {
    bool replaced = false;
    for (auto& [key, value] : configuration->buildSettings) {
      if (key != kDebugInformationFormat) continue;
      value = kWithDSYM;
      replaced = true;
      break;
    }
    if (!replaced) configuration->buildSettings.emplace_back(kDebugInformationFormat, kWithDSYM);
  }
}

bool XCProjectConfigurator::run() {
  // The phase would run a script that is not there, so every build of the app would fail; and
  // since the phase is recognised by its name, a later run from the right folder could not mend it.
  requireScriptsFolder();
  noticeWhenMissing(kKeyFile);
  noticeWhenMissing(kGoogleServiceFile);
  tessel::Tessel project(projectPath());
  setupCrashlytics(project);
  const std::string folder = scriptsFolder();
  // The reference keeps the name "GoogleService" under which earlier runs added it.
  addResourceFiles({{kKeyFile, "./" + inScriptsFolder(folder, kKeyFile)},
                    {"GoogleService", "./" + inScriptsFolder(folder, kGoogleServiceFile)}},
                   project);
  return true;
}

}  // namespace outfitter
