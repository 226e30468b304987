#include "Tessel/Utils/CommentedString.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/UnicodeText.hpp"

namespace tessel {

namespace {

#if !defined(__SSE2__)
// The characters a bare text may hold; "_" and "/" are allowed but make "___" and "//" checks
// necessary.
enum : std::uint8_t { kBare = 1, kSpecial = 2 };

constexpr std::array<std::uint8_t, 256> kCharacters = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = kBare;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kBare;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kBare;
  table['$'] = table['.'] = kBare;
  table['_'] = table['/'] = kBare | kSpecial;
  return table;
}();
#endif

#if defined(__SSE2__)
// Sixteen characters at a time: which of them are bare, and which are "_" or "/".
struct Classes {
  unsigned bare;
  unsigned special;
};

inline Classes classify(__m128i c) {
  // low <= c <= high as one signed compare: c - low, moved down by 128, is below high - low + 1
  // moved down likewise exactly when it lies in the range.
  auto in = [](__m128i v, int low, int high) {
    return _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - low))),
                          _mm_set1_epi8(static_cast<char>(-128 + high - low + 1)));
  };
  const __m128i underscore = _mm_cmpeq_epi8(c, _mm_set1_epi8('_'));
  const __m128i special = _mm_or_si128(underscore, _mm_cmpeq_epi8(c, _mm_set1_epi8('/')));
  // "." "/" and the digits are one range; setting bit 5 folds capitals onto small letters (and
  // nothing else onto them).
  __m128i bare = _mm_or_si128(in(c, '.', '9'), in(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'z'));
  bare = _mm_or_si128(bare, _mm_or_si128(underscore, _mm_cmpeq_epi8(c, _mm_set1_epi8('$'))));
  return {static_cast<unsigned>(_mm_movemask_epi8(bare)), static_cast<unsigned>(_mm_movemask_epi8(special))};
}

template <class T>
T load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The characters of a text shorter than sixteen, in one vector: read in two overlapping pieces
// (each character is looked at once or twice, which does not change what is found) and padded
// with a bare character.
__m128i shortText(const char* p, std::size_t n) {
  constexpr std::uint32_t kPad = 0x61616161;  // "aaaa"
  if (n >= 8) {
    return _mm_set_epi64x(static_cast<long long>(load<std::uint64_t>(p + n - 8)),
                          static_cast<long long>(load<std::uint64_t>(p)));
  }
  if (n >= 4) {
    return _mm_set_epi32(static_cast<int>(kPad), static_cast<int>(kPad), static_cast<int>(load<std::uint32_t>(p + n - 4)),
                         static_cast<int>(load<std::uint32_t>(p)));
  }
  const std::uint32_t bytes = 0x61000000u | static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  return _mm_set_epi32(static_cast<int>(kPad), static_cast<int>(kPad), static_cast<int>(kPad), static_cast<int>(bytes));
}
#endif

}  // namespace

bool writtenBare(std::string_view text) {
  if (text.empty()) return false;
  bool anySpecial = false;
  const std::size_t n = text.size();
#if defined(__SSE2__)
  const char* p = text.data();
  if (n < 16) {
    const auto classes = classify(shortText(p, n));
    if (classes.bare != 0xFFFF) return false;
    anySpecial = classes.special != 0;
  } else {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const auto classes = classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
      if (classes.bare != 0xFFFF) return false;
      anySpecial |= classes.special != 0;
    }
    if (i < n) {
      // The last sixteen characters, some of them looked at before.
      const auto classes = classify(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
      if (classes.bare != 0xFFFF) return false;
      anySpecial |= classes.special != 0;
    }
  }
#else
  // One pass without branches per character: every character must be bare; any special one
  // calls for the substring checks.
  std::uint8_t all = kBare;
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    all &= kCharacters[c];
    any |= kCharacters[c];
  }
  if (!(all & kBare)) return false;
  anySpecial = any & kSpecial;
#endif
  return !anySpecial ||
         (text.find("//") == std::string_view::npos && text.find("___") == std::string_view::npos);
}

bool isPlainComment(std::string_view text) {
#if defined(__SSE2__)
  // Bytes of 0x80 and above have their sign bit set; the padding of a short text is plain.
  auto plain = [](__m128i c) {
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('*')), _mm_cmpeq_epi8(c, _mm_setzero_si128()));
    return (_mm_movemask_epi8(hit) | _mm_movemask_epi8(c)) == 0;
  };
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n == 0) return true;
  if (n < 16) return plain(shortText(p, n));
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (!plain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) return false;
  }
  return i == n || plain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
#else
  for (char c : text) {
    if (c == '*' || c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
#endif
}

namespace {

// Where the next byte that needs a look may be: the first of `\`, `"`, tab, line feed, a zero
// character or a byte of 0x80 and above (the start of a character that must be checked as UTF-8)
// at or after `from`; the text's size when there is none. The check rides on the scan for escapes,
// so a text is read once.
std::size_t nextEscape(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  for (; from + 16 <= text.size(); from += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(c, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\n'))),
                     _mm_cmpeq_epi8(c, _mm_setzero_si128())));
    // The sign bit of each byte is set exactly for the bytes of 0x80 and above.
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit) | _mm_movemask_epi8(c))) {
      return from + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; from < text.size(); ++from) {
    const char c = text[from];
    if (c == '\\' || c == '"' || c == '\t' || c == '\n' || c == '\0' || static_cast<unsigned char>(c) >= 0x80) {
      return from;
    }
  }
  return text.size();
}

}  // namespace

platform::TextFault appendValidString(std::string& out, std::string_view text) {
  if (writtenBare(text)) {
    out += text;
    return platform::TextFault::none;
  }
  return appendQuotedString(out, text);
}

platform::TextFault appendQuotedString(std::string& out, std::string_view text) {
  using platform::TextFault;
  out += '"';
  TextFault fault = TextFault::none;
  // Every quote and backslash is escaped, also one that follows a combining or prepended mark:
  // leaving one bare would end the string early and corrupt the file.
  std::size_t plain = 0;
  for (std::size_t i = nextEscape(text, 0); i < text.size(); i = nextEscape(text, i + 1)) {
    const char* escape = nullptr;
    switch (text[i]) {
      case '\\': escape = "\\\\"; break;
      case '"': escape = "\\\""; break;
      case '\t': escape = "\\t"; break;
      case '\n':
        // A line feed after a carriage return belongs to the same character, which is copied raw.
        if (i > 0 && text[i - 1] == '\r') continue;
        escape = "\\n";
        break;
      case '\0':
        if (fault == TextFault::none) fault = TextFault::zeroCharacter;
        continue;
      default: {
        // A character beyond ASCII, copied as it is once it is known to be UTF-8.
        const std::size_t length = platform::utf8SequenceLength(text, i);
        if (length == 0) {
          if (fault == TextFault::none) fault = TextFault::invalidUTF8;
        } else {
          i += length - 1;
        }
        continue;
      }
    }
    out.append(text, plain, i - plain);
    out += escape;
    plain = i + 1;
  }
  out.append(text, plain);
  out += '"';
  return fault;
}

std::string validString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendValidString(out, text);
  return out;
}

std::string CommentedString::validString() const { return tessel::validString(string); }

bool CommentedString::operator==(const CommentedString& other) const {
  if (comment.has_value() != other.comment.has_value()) return false;
  if (!platform::unicodeEqual(string, other.string)) return false;
  return !comment || platform::unicodeEqual(*comment, *other.comment);
}

}  // namespace tessel

std::size_t std::hash<tessel::CommentedString>::operator()(const tessel::CommentedString& value) const {
  return std::hash<std::string>{}(platform::normalizedNFC(value.string));
}
