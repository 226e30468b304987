#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Platform/Error.hpp"

namespace tessel {

// What every error enumeration of the library shares: the case, stored as its position in
// declaration order (which is also the error code), the case's payload, and the domain
// "Tessel.<enumeration name>".
//
// An enumeration derives as `class E final : public ErrorEnumeration<E, Payload>`, declares
// `static constexpr std::string_view kName`, a nested `enum class Case`, one factory per case and
// accessors over `payload()`, and overrides `description()`. The payload holds the fields of every
// case; a case leaves the fields it does not carry at their empty values, so an accessor read on
// another case gives an empty value.
//
// `localizedDescription()` is deliberately left to the platform base: these errors show users the
// generic sentence naming their domain and code.
template <typename Derived, typename Payload = std::monostate>
class ErrorEnumeration : public platform::Error {
 public:
  // The case (`Derived::Case`); deduced so that it is looked up only once `Derived` is complete.
  auto kind() const { return static_cast<typename Derived::Case>(code_); }

  std::string domain() const final { return "Tessel." + std::string(Derived::kName); }
  int code() const final { return code_; }

 protected:
  // A template so that `Derived::Case` is named only in the body, once `Derived` is complete.
  template <typename CaseType>
  ErrorEnumeration(CaseType kind, Payload payload = {})
      : code_(static_cast<int>(kind)), payload_(std::move(payload)) {
    static_assert(std::is_same_v<CaseType, typename Derived::Case>, "a case of this enumeration");
  }

  const Payload& payload() const { return payload_; }

  // Same case and equal payloads; for the enumerations that are comparable.
  bool sameCaseAndPayload(const ErrorEnumeration& other) const {
    return code_ == other.code_ && payload_ == other.payload_;
  }

 private:
  int code_;
  Payload payload_;
};

}  // namespace tessel
