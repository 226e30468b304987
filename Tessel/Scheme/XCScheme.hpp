#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Protocols/Writable.hpp"
#include "Tessel/Scheme/XCSchemeAdditionalOption.hpp"
#include "Tessel/Scheme/XCSchemeAnalyzeAction.hpp"
#include "Tessel/Scheme/XCSchemeArchiveAction.hpp"
#include "Tessel/Scheme/XCSchemeBuildAction.hpp"
#include "Tessel/Scheme/XCSchemeBuildableReference.hpp"
#include "Tessel/Scheme/XCSchemeCommandLineArguments.hpp"
#include "Tessel/Scheme/XCSchemeDefaults.hpp"
#include "Tessel/Scheme/XCSchemeEnvironmentVariable.hpp"
#include "Tessel/Scheme/XCSchemeError.hpp"
#include "Tessel/Scheme/XCSchemeLaunchAction.hpp"
#include "Tessel/Scheme/XCSchemeLocationScenarioReference.hpp"
#include "Tessel/Scheme/XCSchemeProfileAction.hpp"
#include "Tessel/Scheme/XCSchemeRunnable.hpp"
#include "Tessel/Scheme/XCSchemeSerialAction.hpp"
#include "Tessel/Scheme/XCSchemeTestAction.hpp"
#include "Tessel/Scheme/XCSchemeTestableReference.hpp"

namespace tessel {

// One scheme file (`<name>.xcscheme`): how Xcode builds, tests, runs, profiles, analyzes and
// archives a set of targets. A scheme read from a file always has all six actions (a missing action
// element reads as that action's defaults), so writing it back writes all six.
class XCScheme : public Writable {
 public:
  using BuildableReference = XCSchemeBuildableReference;
  using Runnable = XCSchemeRunnable;
  using BuildableProductRunnable = XCSchemeBuildableProductRunnable;
  using RemoteRunnable = XCSchemeRemoteRunnable;
  using PathRunnable = XCSchemePathRunnable;
  using ExecutionAction = XCSchemeExecutionAction;
  using SerialAction = XCSchemeSerialAction;
  using BuildAction = XCSchemeBuildAction;
  using TestAction = XCSchemeTestAction;
  using LaunchAction = XCSchemeLaunchAction;
  using ProfileAction = XCSchemeProfileAction;
  using AnalyzeAction = XCSchemeAnalyzeAction;
  using ArchiveAction = XCSchemeArchiveAction;
  using CommandLineArguments = XCSchemeCommandLineArguments;
  using EnvironmentVariable = XCSchemeEnvironmentVariable;
  using AdditionalOption = XCSchemeAdditionalOption;
  using LocationScenarioReference = XCSchemeLocationScenarioReference;
  using StoreKitConfigurationFileReference = XCSchemeStoreKitConfigurationFileReference;
  using TestableReference = XCSchemeTestableReference;
  using TestItem = XCSchemeTestItem;
  using TestPlanReference = XCSchemeTestPlanReference;

  static constexpr std::string_view defaultDebugger = XCSchemeDefaults::defaultDebugger;
  static constexpr std::string_view defaultLauncher = XCSchemeDefaults::defaultLauncher;

  explicit XCScheme(std::string name, std::optional<std::string> lastUpgradeVersion = std::nullopt,
                    std::optional<std::string> version = std::nullopt,
                    std::optional<BuildAction> buildAction = std::nullopt,
                    std::optional<TestAction> testAction = std::nullopt,
                    std::optional<LaunchAction> launchAction = std::nullopt,
                    std::optional<ProfileAction> profileAction = std::nullopt,
                    std::optional<AnalyzeAction> analyzeAction = std::nullopt,
                    std::optional<ArchiveAction> archiveAction = std::nullopt,
                    std::optional<bool> wasCreatedForAppExtension = std::nullopt);

  // Reads a scheme file; its name is the file name less its last extension. Throws
  // XCSchemeError::notFound when nothing is at the path, the file's reading failure, XMLParseError
  // naming the file, and XCSchemeError::missing for a required attribute missing inside an action.
  // A root element other than "Scheme" reads as an empty one. (A function rather than a
  // constructor, which a name given as a literal would make ambiguous.)
  static XCScheme at(const platform::FilePath& path);

  std::optional<BuildAction> buildAction{};
  std::optional<TestAction> testAction{};
  std::optional<LaunchAction> launchAction{};
  std::optional<ProfileAction> profileAction{};
  std::optional<AnalyzeAction> analyzeAction{};
  std::optional<ArchiveAction> archiveAction{};
  std::optional<std::string> lastUpgradeVersion{};     // "LastUpgradeVersion"
  std::optional<std::string> version{};                // "version"
  std::optional<bool> wasCreatedForAppExtension{};     // "wasCreatedForAppExtension", true exactly for "YES"
  // Not stored in the file.
  std::string name;

  // The document text in Xcode's layout: the actions that are present, in the order build, test,
  // launch, profile, analyze, archive.
  std::string rawContents() const;

  // Writes the scheme to the path, replacing any file there atomically; with `override`, a folder
  // in the way is removed first. Throws the platform's removal and writing failures.
  void write(const platform::FilePath& path, bool override) override;

  bool operator==(const XCScheme& other) const;
};

}  // namespace tessel
