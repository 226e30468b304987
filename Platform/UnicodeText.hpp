#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Comparison of UTF-8 texts as people expect names to compare: canonically equivalent texts (a
// precomposed "é" and "e" followed by a combining acute) are equal; otherwise the first differing
// Unicode scalar value of the two texts in normalisation form C decides, and a proper prefix comes
// first. For ASCII this is byte order, case-sensitive ("Z" before "a").
//
// Texts that are both ASCII, or whose first difference lies between ASCII characters, compare
// without ICU and without allocating; texts already in form C compare without allocating. A text
// that is not valid UTF-8 cannot be normalised; such a pair compares by its bytes.
std::strong_ordering compareUnicode(std::string_view lhs, std::string_view rhs);

inline bool unicodeEqual(std::string_view lhs, std::string_view rhs) {
  return compareUnicode(lhs, rhs) == 0;
}
inline bool unicodeLess(std::string_view lhs, std::string_view rhs) {
  return compareUnicode(lhs, rhs) < 0;
}

// The ordering above as a function object, for sorting and ordered containers.
struct UnicodeLess {
  bool operator()(std::string_view lhs, std::string_view rhs) const { return unicodeLess(lhs, rhs); }
};

// The text in normalisation form C; an invalid UTF-8 text comes back unchanged.
std::string normalizedNFC(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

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

}  // namespace platform
