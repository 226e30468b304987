#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/UnicodeText.hpp"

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

// Whether the UTF-8 sequence of `length` bytes at `at` is U+FFFE or U+FFFF, which XML cannot hold.
inline bool isXMLNonCharacter(std::string_view text, std::size_t at, std::size_t length) {
  return length == 3 && static_cast<unsigned char>(text[at]) == 0xEF &&
         static_cast<unsigned char>(text[at + 1]) == 0xBF && (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE;
}

// The first fault of a text that is to stand in a plain text file (a zero character, or bytes that
// are not UTF-8), or none.
TextFault textFault(std::string_view text);

// The first fault of a text that is to stand in an XML document, or none.
TextFault xmlTextFault(std::string_view text);

// What is wrong, as a phrase that follows "the text" or "the key": "holds a zero character", "is
// not valid UTF-8", "holds a character that XML cannot hold".
std::string_view describe(TextFault fault);

}  // namespace tessel
