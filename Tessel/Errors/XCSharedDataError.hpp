/*
 * Declares an error with one case, a missing xcshareddata folder, whose whole payload is the
 * folder's path; notFound moves the path in, path hands it back by reference, and description,
 * defined separately, quotes it.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// A project bundle's shared-data folder (`xcshareddata`) is missing.
class XCSharedDataError final : public ErrorEnumeration<XCSharedDataError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCSharedDataError";
  enum class Case { notFound };

  static XCSharedDataError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
