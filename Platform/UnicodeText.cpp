#include "Platform/UnicodeText.hpp"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::strong_ordering compareBytes(std::string_view lhs, std::string_view rhs) {
  // UTF-8 byte order is Unicode scalar order, so bytes compared as unsigned decide.
  const std::size_t common = lhs.size() < rhs.size() ? lhs.size() : rhs.size();
  const int result = common == 0 ? 0 : std::memcmp(lhs.data(), rhs.data(), common);
  if (result != 0) return result < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return lhs.size() <=> rhs.size();
}

// The index of the first byte at which the texts differ, or the shorter length when one is a prefix
// of the other. Eight bytes at a time: comparison runs inside sorts of large tables.
std::size_t firstDifference(std::string_view lhs, std::string_view rhs) {
  const std::size_t common = lhs.size() < rhs.size() ? lhs.size() : rhs.size();
  std::size_t index = 0;
  for (; index + 8 <= common; index += 8) {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::memcpy(&left, lhs.data() + index, 8);
    std::memcpy(&right, rhs.data() + index, 8);
    if (left != right) break;
  }
  while (index < common && lhs[index] == rhs[index]) ++index;
  return index;
}

const icu::Normalizer2* nfcInstance() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? nfc : nullptr;
  }();
  return instance;
}

// Normalises into `out`; false when the text cannot be normalised (not valid UTF-8, or no ICU data).
bool normalizeInto(std::string_view text, std::string& out) {
  const icu::Normalizer2* nfc = nfcInstance();
  if (nfc == nullptr || !isValidUtf8(text)) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  nfc->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                     nullptr, status);
  return U_SUCCESS(status);
}

// True when the text is known to be in form C already; false when unsure or not valid UTF-8.
bool isNormalized(std::string_view text) {
  const icu::Normalizer2* nfc = nfcInstance();
  if (nfc == nullptr || !isValidUtf8(text)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool normalized =
      nfc->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normalized;
}

}  // namespace

std::strong_ordering compareUnicode(std::string_view lhs, std::string_view rhs) {
  const std::size_t first = firstDifference(lhs, rhs);
  if (first == lhs.size() && first == rhs.size()) return std::strong_ordering::equal;

  // Every ASCII character starts a normalisation segment, and none combines with what follows it
  // unless a combining mark comes next. So when the texts first differ at ASCII characters that are
  // each followed by an ASCII character or the end, their shared prefix normalises alike and those
  // two characters decide, exactly as bytes do. This covers every pair of ASCII texts.
  auto asciiAt = [](std::string_view text, std::size_t index) {
    return index >= text.size() || static_cast<unsigned char>(text[index]) < 0x80;
  };
  if (asciiAt(lhs, first) && asciiAt(rhs, first) && asciiAt(lhs, first + 1) && asciiAt(rhs, first + 1)) {
    return compareBytes(lhs.substr(first), rhs.substr(first));
  }

  const bool lhsNormal = isAscii(lhs) || isNormalized(lhs);
  const bool rhsNormal = isAscii(rhs) || isNormalized(rhs);
  if (lhsNormal && rhsNormal) return compareBytes(lhs, rhs);

  std::string lhsNFC;
  std::string rhsNFC;
  std::string_view left = lhs;
  std::string_view right = rhs;
  if (!lhsNormal) {
    if (!normalizeInto(lhs, lhsNFC)) return compareBytes(lhs, rhs);
    left = lhsNFC;
  }
  if (!rhsNormal) {
    if (!normalizeInto(rhs, rhsNFC)) return compareBytes(lhs, rhs);
    right = rhsNFC;
  }
  return compareBytes(left, right);
}

std::string fileNameKey(std::string_view name) {
  std::string key(name);
  if (isAscii(name) || !isValidUtf8(name)) {
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || nfd == nullptr) return key;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  icu::UnicodeString decomposed = nfd->normalize(text, status);
  decomposed.foldCase(U_FOLD_CASE_DEFAULT);
  // Folding can undo the decomposition's order of marks (and compose nothing), so decompose again.
  icu::UnicodeString folded = nfd->normalize(decomposed, status);
  if (U_FAILURE(status)) return key;
  key.clear();
  folded.toUTF8String(key);
  return key;
}

std::string normalizedNFC(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  std::string out;
  if (!normalizeInto(text, out)) return std::string(text);
  return out;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string_view describe(TextFault fault) {
  switch (fault) {
    case TextFault::none: break;
    case TextFault::zeroCharacter: return "holds a zero character";
    case TextFault::invalidUTF8: return "is not valid UTF-8";
    case TextFault::notXMLCharacter: return "holds a character that XML cannot hold";
  }
  return "is valid";
}

TextFault textFault(std::string_view text) {
  // Most texts are plain ASCII without zero characters: one pass without branches tells.
  bool plain = true;
  for (const char c : text) plain &= c != 0 && static_cast<unsigned char>(c) < 0x80;
  if (plain) return TextFault::none;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return TextFault::zeroCharacter;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) return TextFault::invalidUTF8;
    i += length;
  }
  return TextFault::none;
}

namespace {

// The scalar of the well-formed UTF-8 sequence of `length` bytes at `at`.
inline char32_t scalarAt(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
  char32_t scalar = byte(0) & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) scalar = scalar << 6 | (byte(i) & 0x3F);
  return scalar;
}

// The fault of the character at `at` that is neither printable ASCII nor one of tab, line feed and
// carriage return, with its length: the one XML character rule of the readers and writers.
struct XMLCharacter {
  std::size_t length;
  TextFault fault;
};

inline XMLCharacter xmlCharacterAt(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == 0) return {0, TextFault::zeroCharacter};
  if (c < 0x80) return {1, isXMLCharacter(c) ? TextFault::none : TextFault::notXMLCharacter};
  const std::size_t length = utf8SequenceLength(text, at);
  if (length == 0) return {0, TextFault::invalidUTF8};
  if (!isXMLCharacter(scalarAt(text, at, length))) return {0, TextFault::notXMLCharacter};
  return {length, TextFault::none};
}

inline bool isPlainXMLByte(unsigned char c) {
  return (c >= 0x20 && c < 0x80) || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

TextFault xmlTextFault(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (isPlainXMLByte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const XMLCharacter character = xmlCharacterAt(text, i);
    if (character.fault != TextFault::none) return character.fault;
    i += character.length;
  }
  return TextFault::none;
}

TextFault appendEscapedXML(std::string& out, std::string_view text, XMLEscapes escapes) {
  out.reserve(out.size() + text.size());
  const bool attribute = escapes == XMLEscapes::attribute;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '\'':
        if (attribute) {
          out += "&apos;";
          continue;
        }
        break;
      case '"':
        if (attribute) {
          out += "&quot;";
          continue;
        }
        break;
      case '\n':
        if (attribute) {
          out += "&#10;";
          continue;
        }
        break;
      // Tab and carriage return would be turned into spaces by a reader's attribute-value
      // normalisation; as references they survive.
      case '\t':
        if (attribute) {
          out += "&#9;";
          continue;
        }
        break;
      case '\r':
        if (attribute) {
          out += "&#13;";
          continue;
        }
        break;
      default: break;
    }
    if (isPlainXMLByte(static_cast<unsigned char>(c))) {
      out += c;
      continue;
    }
    const XMLCharacter character = xmlCharacterAt(text, i);
    if (character.fault != TextFault::none) return character.fault;
    out.append(text, i, character.length);
    i += character.length - 1;
  }
  return TextFault::none;
}

}  // namespace platform
