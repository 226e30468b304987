#pragma once

#include <string>
#include <string_view>

#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// A scheme or user name that cannot name its file or folder inside the bundle (empty, "." or "..",
// holding "/" or NUL): writing it would leave the bundle's folder. Nothing is written.
class BundleNameError final : public ErrorEnumeration<BundleNameError, std::string> {
 public:
  static constexpr std::string_view kName = "BundleNameError";
  enum class Case { invalidSchemeName, invalidUserName };

  static BundleNameError invalidSchemeName(std::string name) { return {Case::invalidSchemeName, std::move(name)}; }
  static BundleNameError invalidUserName(std::string name) { return {Case::invalidUserName, std::move(name)}; }

  const std::string& name() const { return payload(); }

  std::string description() const override;
  // The user must rename something: show what.
  std::string localizedDescription() const override { return description(); }

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
