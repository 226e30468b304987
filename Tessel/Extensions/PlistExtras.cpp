#include "Tessel/Extensions/PlistExtras.hpp"

#include "Platform/FilePath.hpp"
#include "Platform/PropertyListReader.hpp"
#include "Platform/PropertyListWriter.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"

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

std::string writePropertyListDocument(const platform::PropertyList& value, std::string_view kind) {
  try {
    return platform::writeXMLPropertyList(value);
  } catch (const platform::PropertyListTextError& error) {
    using Fault = platform::PropertyListTextError::Fault;
    const TextFault fault = error.fault() == Fault::zeroCharacter  ? TextFault::zeroCharacter
                            : error.fault() == Fault::invalidUTF8 ? TextFault::invalidUTF8
                                                                  : TextFault::notXMLCharacter;
    throw TesselWritingError::invalidText({}, std::string(kind), error.key().value_or(std::string()), error.inKey(),
                                          fault);
  }
}

}  // namespace tessel
