#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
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

// File names as a Mac's default disk compares them: letter case ignored, and canonically equivalent
// texts equal. The key is the name in normalisation form D, case-folded, and in form D again, so two
// names are one name on such a disk exactly when their keys are equal. In a name that is not valid
// UTF-8 only the ASCII letters fold; its other bytes stay as they are.
std::string fileNameKey(std::string_view name);

inline bool sameFileName(std::string_view lhs, std::string_view rhs) {
  return lhs == rhs || fileNameKey(lhs) == fileNameKey(rhs);
}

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

// Why the characters of a text cannot stand in a written document: the one list of faults that
// every reader and writer reports.
enum class TextFault : std::uint8_t {
  none,
  zeroCharacter,
  invalidUTF8,
  // A character that XML 1.0 does not allow at all, not even as a reference: a control character
  // other than tab, line feed and carriage return, or U+FFFE and U+FFFF.
  notXMLCharacter,
};

// What is wrong, as a phrase that follows "the text" or "the key": "holds a zero character", "is
// not valid UTF-8", "holds a character that XML cannot hold", ...
std::string_view describe(TextFault fault);

// The first fault of a text that is to stand in a plain text file (a zero character, or bytes that
// are not UTF-8), or none.
TextFault textFault(std::string_view text);

// Whether XML 1.0 allows the character, as itself or as a reference: tab, line feed, carriage
// return, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF.
constexpr bool isXMLCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The first fault of a text that is to stand in an XML document (also a character that XML does not
// allow), or none.
TextFault xmlTextFault(std::string_view text);

// Which characters an XML writer writes as entities or references.
enum class XMLEscapes : std::uint8_t {
  // "&", "<" and ">": the texts of a property list.
  markup,
  // Also "'", the double quote, and line feed, tab and carriage return as references, so that an
  // attribute value reads back unchanged through a reader's normalisation.
  attribute,
};

// Appends the text escaped. A text that XML cannot hold (a zero or other control character, bytes
// that are not UTF-8, U+FFFE or U+FFFF) gives its fault, the text appended only up to it.
TextFault appendEscapedXML(std::string& out, std::string_view text, XMLEscapes escapes);

// Appends the text with each zero character, and each byte that does not start well-formed UTF-8,
// replaced by U+FFFD: a text from a document that may be faulty, shown where only readable text may
// stand (a message, a comment). `Out` has append(const char*, std::size_t).
template <class Out>
void appendReplacingFaults(Out& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != 0 && c < 0x80) {
      ++i;
    } else if (const std::size_t length = c == 0 ? 0 : utf8SequenceLength(text, i)) {
      i += length;
    } else {
      out.append(text.data() + plain, i - plain);
      out.append("\xEF\xBF\xBD", 3);
      plain = ++i;
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

}  // namespace platform
