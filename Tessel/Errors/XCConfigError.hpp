/*
 * Declares an error with one case, a missing .xcconfig file, whose whole payload is the path that
 * was looked for; notFound builds it, path reads it back, and description is defined in the
 * matching source file.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// An `.xcconfig` file is missing.
class XCConfigError final : public ErrorEnumeration<XCConfigError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCConfigError";
  enum class Case { notFound };

  static XCConfigError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
