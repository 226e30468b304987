#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Tessel/Objects/BuildPhase/PBXBuildPhase.hpp"

namespace tessel {

// A phase that runs a shell script, with its input and output paths, the shell and two flags.
class PBXShellScriptBuildPhase : public PBXBuildPhase {
 public:
  ObjectKind kind() const override { return ObjectKind::PBXShellScriptBuildPhase; }

  std::optional<std::string> name;
  std::vector<std::string> inputPaths;
  std::vector<std::string> outputPaths;
  std::optional<std::string> shellPath;
  std::optional<std::string> shellScript;
  bool showEnvVarsInLog = true;
  bool alwaysOutOfDate = false;
  std::optional<std::string> dependencyFile;

  BuildPhase buildPhase() const override { return BuildPhase::runScript; }
  // `name`, else "ShellScript".
  std::optional<std::string> displayName() const override { return name ? *name : "ShellScript"; }

  // The shared keys, "isa", both path lists (always), "shellPath", "name", "shellScript" and
  // "dependencyFile" when set, and each flag only when it differs from its default.
  void plistFields(PlistFields& fields, const PBXProj& proj) const override;

  bool isEqual(const PBXObject& other) const override;

 protected:
  PBXShellScriptBuildPhase() = default;
  PBXShellScriptBuildPhase(std::optional<std::string> name, std::vector<std::string> inputPaths,
                           std::vector<std::string> outputPaths,
                           std::optional<std::vector<std::string>> inputFileListPaths,
                           std::optional<std::vector<std::string>> outputFileListPaths, std::string shellPath,
                           std::optional<std::string> shellScript,
                           std::uint64_t buildActionMask = defaultBuildActionMask,
                           bool runOnlyForDeploymentPostprocessing = false, bool showEnvVarsInLog = true,
                           bool alwaysOutOfDate = false, std::optional<std::string> dependencyFile = std::nullopt)
      : PBXBuildPhase(std::move(inputFileListPaths), std::move(outputFileListPaths), buildActionMask,
                      runOnlyForDeploymentPostprocessing),
        name(std::move(name)),
        inputPaths(std::move(inputPaths)),
        outputPaths(std::move(outputPaths)),
        shellPath(std::move(shellPath)),
        shellScript(std::move(shellScript)),
        showEnvVarsInLog(showEnvVarsInLog),
        alwaysOutOfDate(alwaysOutOfDate),
        dependencyFile(std::move(dependencyFile)) {}
  // Reads "name", "inputPaths", "outputPaths", "shellPath", "shellScript", "showEnvVarsInLog",
  // "alwaysOutOfDate" and "dependencyFile", then the shared keys.
  void decode(ObjectDecoder& decoder) override;
};

}  // namespace tessel
