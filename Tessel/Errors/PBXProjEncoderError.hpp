#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Writing a project file that could not be read back: its document names no root project object,
// or one it does not hold, or a project object has no main group or no configuration list.
class PBXProjEncoderError final : public ErrorEnumeration<PBXProjEncoderError> {
 public:
  static constexpr std::string_view kName = "PBXProjEncoderError";
  enum class Case {
    emptyProjectReference,
    emptyMainGroupReference,
    missingRootProject,
    emptyBuildConfigurationListReference,
  };

  static PBXProjEncoderError emptyProjectReference() { return {Case::emptyProjectReference}; }
  // A project object without a main group, or a root project whose main group is not a group of
  // the document.
  static PBXProjEncoderError emptyMainGroupReference() { return {Case::emptyMainGroupReference}; }
  // A root project that is not among the document's objects (made, set as root, never added).
  static PBXProjEncoderError missingRootProject() { return {Case::missingRootProject}; }
  // A project object whose build configuration list was cleared.
  static PBXProjEncoderError emptyBuildConfigurationListReference() {
    return {Case::emptyBuildConfigurationListReference};
  }

  std::string description() const override;

  friend bool operator==(const PBXProjEncoderError& a, const PBXProjEncoderError& b) {
    return a.sameCaseAndPayload(b);
  }

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel

// No case carries a payload, so the case alone identifies the value.
template <>
struct std::hash<tessel::PBXProjEncoderError> {
  std::size_t operator()(const tessel::PBXProjEncoderError& error) const noexcept {
    return std::hash<int>{}(error.code());
  }
};
