#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// Each case sets only its own fields; the `{}` initialisers let it name just those.
struct XCBreakpointListErrorPayload {
  platform::FilePath path{};  // notFound
  std::string property{};     // missing
};

// Reading a breakpoint list: the file is missing, or a property it needs is.
class XCBreakpointListError final
    : public ErrorEnumeration<XCBreakpointListError, XCBreakpointListErrorPayload> {
 public:
  static constexpr std::string_view kName = "XCBreakpointListError";
  enum class Case { notFound, missing };

  static XCBreakpointListError notFound(platform::FilePath path) {
    return {Case::notFound, {.path = std::move(path)}};
  }
  static XCBreakpointListError missing(std::string property) {
    return {Case::missing, {.property = std::move(property)}};
  }

  const platform::FilePath& path() const { return payload().path; }
  const std::string& property() const { return payload().property; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
