#pragma once

#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"
#include "Tessel/Errors/ErrorEnumeration.hpp"

namespace tessel {

// An edit names a file that must exist on disk but does not.
class TesselEditingError final : public ErrorEnumeration<TesselEditingError, platform::FilePath> {
 public:
  static constexpr std::string_view kName = "TesselEditingError";
  enum class Case { unexistingFile };

  static TesselEditingError unexistingFile(platform::FilePath path) {
    return {Case::unexistingFile, std::move(path)};
  }

  const platform::FilePath& path() const { return payload(); }

  std::string description() const override;

 private:
  using ErrorEnumeration::ErrorEnumeration;
};

}  // namespace tessel
