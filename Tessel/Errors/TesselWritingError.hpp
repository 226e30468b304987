#pragma once

#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

struct TesselWritingErrorPayload {
  std::string className;
  std::string expected;
};

// While writing, an object has a different type from the one expected.
class TesselWritingError final
    : public ErrorEnumeration<TesselWritingError, TesselWritingErrorPayload> {
 public:
  static constexpr std::string_view kName = "TesselWritingError";
  enum class Case { invalidType };

  // `className` stands for the payload label `class`, a C++ keyword.
  static TesselWritingError invalidType(std::string className, std::string expected) {
    return {Case::invalidType, {std::move(className), std::move(expected)}};
  }

  const std::string& className() const { return payload().className; }
  const std::string& expected() const { return payload().expected; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
