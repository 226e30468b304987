#include "Tessel/Extensions/PlistExtras.hpp"

#include "Platform/FilePath.hpp"
#include "Platform/PropertyListReader.hpp"

#include <utility>

namespace tessel {

std::optional<platform::PlistDictionary> loadPlist(const std::string& path) {
  try {
    platform::PropertyList root = platform::readPropertyList(platform::FilePath(path).read());
    if (auto* dictionary = root.dictionary()) return std::move(*dictionary);
  } catch (const platform::FileError&) {
  } catch (const platform::PropertyListError&) {
  }
  return std::nullopt;
}

}  // namespace tessel
