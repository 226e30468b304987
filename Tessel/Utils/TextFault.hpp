#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessel {

// Why a text cannot stand in a written document.
enum class TextFault : std::uint8_t {
  none,
  zeroCharacter,
  invalidUTF8,
  // A character that XML 1.0 does not allow at all, not even as a reference: a control character
  // other than tab, line feed and carriage return, or U+FFFE and U+FFFF.
  notXMLCharacter,
};

// The length of the well-formed UTF-8 sequence that starts at `at` (a byte of 0x80 or above), or 0
// when the bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a
// scalar past U+10FFFF, or a sequence cut short).
inline std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Whether the UTF-8 sequence of `length` bytes at `at` is U+FFFE or U+FFFF, which XML cannot hold.
inline bool isXMLNonCharacter(std::string_view text, std::size_t at, std::size_t length) {
  return length == 3 && static_cast<unsigned char>(text[at]) == 0xEF &&
         static_cast<unsigned char>(text[at + 1]) == 0xBF && (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE;
}

// The first fault of a text that is to stand in an XML document, or none.
TextFault xmlTextFault(std::string_view text);

// What is wrong, as a phrase that follows "the text" or "the key": "holds a zero character", "is
// not valid UTF-8", "holds a character that XML cannot hold".
std::string_view describe(TextFault fault);

}  // namespace tessel
