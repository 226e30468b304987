#pragma once

#include <compare>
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

}  // namespace platform
