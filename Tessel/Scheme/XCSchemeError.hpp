#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

struct XCSchemeErrorPayload {
  platform::FilePath path{};  // notFound
  std::string property{};     // missing
};

// Reading a scheme: the file is missing, or an element lacks an attribute it requires.
class XCSchemeError final : public ErrorEnumeration<XCSchemeError, XCSchemeErrorPayload> {
 public:
  static constexpr std::string_view kName = "XCSchemeError";
  enum class Case { notFound, missing };

  static XCSchemeError notFound(platform::FilePath path) { return {Case::notFound, {.path = std::move(path)}}; }
  static XCSchemeError missing(std::string property) { return {Case::missing, {.property = std::move(property)}}; }

  const platform::FilePath& path() const { return payload().path; }
  const std::string& property() const { return payload().property; }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
