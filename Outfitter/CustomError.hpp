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

  Case kind() const { return kind_; }
  // The target name of unknownTarget; empty for the other cases.
  const std::string& targetName() const { return targetName_; }

  // The error line's text.
  std::string errorDescription() const;
  // The suggestion line's text; it may hold line breaks.
  std::string suggestions() const;

  std::string domain() const override { return "Outfitter.CustomError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override { return errorDescription(); }
  std::string localizedDescription() const override { return errorDescription(); }

 private:
  explicit CustomError(Case kind, std::string targetName = {}) : kind_(kind), targetName_(std::move(targetName)) {}

  Case kind_;
  std::string targetName_;
};

}  // namespace outfitter
