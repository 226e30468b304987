/*
 * Declares an error with one case, a missing workspace contents file, whose whole payload is the
 * path looked for; notFound moves it in, path returns it by reference, and description, defined
 * separately, quotes it.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// A workspace's contents file is missing.
class XCWorkspaceDataError final : public ErrorEnumeration<XCWorkspaceDataError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCWorkspaceDataError";
  enum class Case { notFound };

  static XCWorkspaceDataError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
