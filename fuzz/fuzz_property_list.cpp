#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/OldStylePropertyListReader.hpp"
#include "Platform/PropertyListReader.hpp"

// Both readers must either give a tree or throw PropertyListError; any other exception, crash, hang
// or leak is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    platform::readOldStylePropertyList(bytes);
  } catch (const platform::PropertyListError&) {
  }
  try {
    platform::readPropertyList(bytes);
  } catch (const platform::PropertyListError&) {
  }
  return 0;
}
