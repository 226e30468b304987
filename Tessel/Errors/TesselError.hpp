/*
 * Declares three cases that each carry one file path as the payload, with one factory per case.
 * The error code is the case's position and the domain is "Tessel.TesselError", and path() reads
 * the same payload whatever the case.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Loading a project bundle: the bundle, its project file or its workspace is missing.
class TesselError final : public ErrorEnumeration<TesselError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "TesselError";
  // The code is each case's position, so reordering these cases changes their codes.
  enum class Case { notFound, pbxprojNotFound, xcworkspaceNotFound };

  static TesselError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }
  static TesselError pbxprojNotFound(platform::FilePath path) {
    return {Case::pbxprojNotFound, std::move(path)};
  }
  static TesselError xcworkspaceNotFound(platform::FilePath path) {
    return {Case::xcworkspaceNotFound, std::move(path)};
  }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
