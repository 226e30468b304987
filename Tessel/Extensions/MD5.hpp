#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel {

// The MD5 digest of RFC 1321, our own so that identifiers never depend on what a machine offers.
class MD5 {
 public:
  explicit MD5(std::string_view message) : message_(message) {}
  // The 16 digest bytes; the message is processed one 64-byte block at a time.
  std::array<std::uint8_t, 16> calculate() const;

 private:
  std::string_view message_;
};

// The MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

}  // namespace tessel
