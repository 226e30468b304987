#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// The encodings other than UTF-8 in which an XML document can be saved and read.
enum class TextEncoding { utf16LE, utf16BE, utf32LE, utf32BE, latin1 };

// The characters of a well-formed UTF-8 text in another encoding, without a byte-order mark; none in
// Latin-1 for a text with a character past U+00FF.
inline std::optional<std::string> encodedText(std::string_view utf8, TextEncoding encoding) {
  std::string out;
  const auto unit = [&](std::uint32_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      out += static_cast<char>((value >> shift) & 0xFF);
    }
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    switch (encoding) {
      case TextEncoding::utf16LE:
      case TextEncoding::utf16BE: {
        const bool bigEndian = encoding == TextEncoding::utf16BE;
        if (c < 0x10000) {
          unit(c, 2, bigEndian);
        } else {
          unit(0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
          unit(0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
        }
        break;
      }
      case TextEncoding::utf32LE:
      case TextEncoding::utf32BE: unit(c, 4, encoding == TextEncoding::utf32BE); break;
      case TextEncoding::latin1:
        if (c > 0xFF) return std::nullopt;
        out += static_cast<char>(c);
        break;
    }
  }
  return out;
}

}  // namespace testing_support
