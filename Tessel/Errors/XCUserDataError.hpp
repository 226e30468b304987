/*
 * Declares an error with one case, a missing user-data folder, whose whole payload is that
 * folder's path; notFound moves the path in, path returns it by reference, and description,
 * defined separately, quotes it.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// A user-data folder (`xcuserdata/<user>.xcuserdatad`) is missing.
class XCUserDataError final : public ErrorEnumeration<XCUserDataError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCUserDataError";
  enum class Case { notFound };

  static XCUserDataError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
