#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Writing a project file that could not be read back: its document names no root project object,
// or a project object has no main group.
class PBXProjEncoderError final : public ErrorEnumeration<PBXProjEncoderError> {
 public:
  static constexpr std::string_view kName = "PBXProjEncoderError";
  enum class Case { emptyProjectReference, emptyMainGroupReference };

  static PBXProjEncoderError emptyProjectReference() { return {Case::emptyProjectReference}; }
  // A project object without a main group, or a root project whose main group is not a group of
  // the document.
  static PBXProjEncoderError emptyMainGroupReference() { return {Case::emptyMainGroupReference}; }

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
