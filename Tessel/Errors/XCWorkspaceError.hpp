/*
 * Declares an error with one case, a missing workspace, whose whole payload is the path looked
 * for; notFound moves it in, path returns it by reference, and description, defined separately,
 * quotes it.
 */
#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// A workspace (`.xcworkspace`) is missing.
class XCWorkspaceError final : public ErrorEnumeration<XCWorkspaceError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "XCWorkspaceError";
  enum class Case { notFound };

  static XCWorkspaceError notFound(platform::FilePath path) { return {Case::notFound, std::move(path)}; }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
