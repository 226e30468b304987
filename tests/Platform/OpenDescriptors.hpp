#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace testing_support {

// How many file descriptors the process has open now.
inline std::size_t openDescriptors() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

}  // namespace testing_support
