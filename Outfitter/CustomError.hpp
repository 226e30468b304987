#pragma once

#include <string>

#include "Platform/Error.hpp"

namespace outfitter {

// The command's own failures. Each has the text of the step's error line and a suggestion for the
// developer, which the step runner prints below it.
class CustomError final : public platform::Error {
 public:
  enum class Case {
    unknownTarget,
    plistNotFound,
    missingLocalPlistData,
    noBuildConfig,
    unableToWritePlist,
    noMainGroup,
    remoteFileNotFound,
    downloadedFileCorrupted,
    projectConfiguratorError,
    crashlyticsScriptNotFound,
    unresolvedInfoPlistSetting,
    conditionalInfoPlistSetting,
  };

  static CustomError unknownTarget(std::string name) { return CustomError(Case::unknownTarget, std::move(name)); }
  static CustomError plistNotFound() { return CustomError(Case::plistNotFound); }
  static CustomError missingLocalPlistData() { return CustomError(Case::missingLocalPlistData); }
  static CustomError noBuildConfig() { return CustomError(Case::noBuildConfig); }
  static CustomError unableToWritePlist() { return CustomError(Case::unableToWritePlist); }
  static CustomError noMainGroup() { return CustomError(Case::noMainGroup); }
  static CustomError remoteFileNotFound() { return CustomError(Case::remoteFileNotFound); }
  static CustomError downloadedFileCorrupted() { return CustomError(Case::downloadedFileCorrupted); }
  static CustomError projectConfiguratorError() { return CustomError(Case::projectConfiguratorError); }
  // The crash-report script the build phase runs is not in the working directory.
  static CustomError crashlyticsScriptNotFound(std::string file, std::string workingDirectory) {
    return CustomError(Case::crashlyticsScriptNotFound, std::move(file), std::move(workingDirectory));
  }
  // INFOPLIST_FILE of the configuration holds a build-setting reference the command cannot expand;
  // the value as written.
  static CustomError unresolvedInfoPlistSetting(std::string configuration, std::string value) {
    return CustomError(Case::unresolvedInfoPlistSetting, std::move(configuration), std::move(value));
  }
  // The settings that decide the configuration's Info.plist set it only under a condition; the
  // setting's name with its condition.
  static CustomError conditionalInfoPlistSetting(std::string configuration, std::string setting) {
    return CustomError(Case::conditionalInfoPlistSetting, std::move(configuration), std::move(setting));
  }

  Case kind() const { return kind_; }
  // The target name of unknownTarget; empty for the other cases.
  const std::string& targetName() const {
    static const std::string none;
    return kind_ == Case::unknownTarget ? first_ : none;
  }

  // The error line's text.
  std::string errorDescription() const;
  // The suggestion line's text; it may hold line breaks.
  std::string suggestions() const;

  std::string domain() const override { return "Outfitter.CustomError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override { return errorDescription(); }
  std::string localizedDescription() const override { return errorDescription(); }

 private:
  explicit CustomError(Case kind, std::string first = {}, std::string second = {})
      : kind_(kind), first_(std::move(first)), second_(std::move(second)) {}

  Case kind_;
  // The case's texts, in the order of its factory's arguments.
  std::string first_;
  std::string second_;
};

}  // namespace outfitter
