#include "Platform/OldStylePropertyListReader.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

using Case = PropertyListError::Case;

// Character classes, one table lookup per byte.
enum : std::uint8_t {
  kSpace = 1 << 0,
  kBare = 1 << 1,         // may stand in an unquoted string
  kPlainDouble = 1 << 2,  // needs no attention inside a double-quoted string
  kPlainSingle = 1 << 3,  // needs no attention inside a single-quoted string
  kBareNotSlash = 1 << 4,  // may stand in an unquoted string and cannot start a comment
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0; c < 0x80; ++c) {
    // A zero character is taken too, but noted (see PropertyListTree::textsChecked).
    if (c != '"' && c != '\\' && c != 0) table[c] |= kPlainDouble;
    if (c != '\'' && c != '\\' && c != 0) table[c] |= kPlainSingle;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) table[c] |= kBare;
  }
  for (unsigned char c : std::string_view(" \t\n\r\v\f")) table[c] |= kSpace;
  // Xcode leaves letters, digits and `_ $ / : . -` unquoted. Other tools are less strict, so the
  // reader also takes the ASCII punctuation that has no meaning in the syntax; non-ASCII text is
  // taken too (checked as UTF-8 where it is met). A bare string ends before `//` and `/*`.
  for (unsigned char c : std::string_view("_$/:.-+@~#%&*?!|^[]`")) table[c] |= kBare;
  for (unsigned c = 0; c < 0x80; ++c) {
    if ((table[c] & kBare) && c != '/') table[c] |= kBareNotSlash;
  }
  return table;
}();

inline std::uint8_t classOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// The byte-wise scan: the first byte at or after `p` outside a class.
inline const char* skipClassRun(const char* p, const char* end, std::uint8_t wanted) {
  while (p != end && (classOf(*p) & wanted)) ++p;
  return p;
}

// The two runs that make up most of a project file, whitespace (indentation, line ends) and bare
// text (identifiers, keys), and plain quoted text are scanned 16 bytes at a time where the machine
// allows; the byte-wise scan takes the tail. Each gives the first byte that does not belong to the
// run, exactly as the byte-wise scan alone would.

// Whitespace: space and \t \n \v \f \r (0x09-0x0D).
inline const char* skipSpaceRun(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80 - 0x09));  // 0x09-0x0D to -128..-124
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 5));
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmplt_epi8(_mm_add_epi8(v, bias), limit);
    const unsigned in = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), control)));
    if (in != 0xFFFF) return p + __builtin_ctz(~in);
    p += 16;
  }
#endif
  return skipClassRun(p, end, kSpace);
}

// Bare text that needs no attention. The 16-byte scan takes the characters that make up nearly all
// bare text in a project file (letters, digits, `_`, `.` and `-`), a part of the kBareNotSlash class
// that is cheap to test; the byte-wise scan goes on through the rest of the class, so the run found
// is the same.
inline const char* skipBareRun(const char* p, const char* end) {
#if defined(__SSE2__)
  // A byte in [low, low + count) when, moved down by low and biased by 0x80, it is below -128 + count.
  auto within = [](__m128i v, char low, char count) {
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
  };
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i in = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);  // either case
    in = _mm_or_si128(in, within(v, '0', 10));
    in = _mm_or_si128(in, within(v, '-', 2));  // - .
    in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(in));
    if (mask != 0xFFFF) return skipClassRun(p + __builtin_ctz(~mask), end, kBareNotSlash);
    p += 16;
  }
#endif
  return skipClassRun(p, end, kBareNotSlash);
}

// Quoted text up to the closing quote, a backslash, a zero character or a non-ASCII byte: the
// kPlainDouble or kPlainSingle class, after the quote.
inline const char* skipPlainRun(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
  const __m128i closing = _mm_set1_epi8(quote);
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, closing), _mm_cmpeq_epi8(v, backslash));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, zero));
    const unsigned out = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(stop, v)));  // top bit: >= 0x80
    if (out != 0) return p + __builtin_ctz(out);
    p += 16;
  }
#endif
  return skipClassRun(p, end, quote == '"' ? kPlainDouble : kPlainSingle);
}

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, char32_t scalar) {
  if (scalar < 0x80) {
    out += static_cast<char>(scalar);
  } else if (scalar < 0x800) {
    out += static_cast<char>(0xC0 | (scalar >> 6));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else if (scalar < 0x10000) {
    out += static_cast<char>(0xE0 | (scalar >> 12));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  }
}

// Dictionaries up to this size look for a repeated key by a linear scan; larger ones keep a hash
// index of their keys, so a table of 100 000 objects costs no quadratic search.
constexpr std::size_t kLinearKeyLimit = 8;

// Scratch space of one nesting level, reused by every container at that level so that a small
// dictionary or array costs one allocation of exactly its size.
using Node = PropertyListTree::Node;
using Link = PropertyListTree::Link;
using Index = PropertyListTree::Index;

struct Level {
  std::vector<Link> entries;
  std::vector<std::uint32_t> slots;  // open addressing over `entries`: index + 1, 0 when empty
  std::vector<Link> items;
  std::string_view repeated;  // the key that the last insertion found already there
};

class Reader {
 public:
  Reader(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey)
      : begin_(bytes.data()), p_(begin_), end_(begin_ + bytes.size()), onRepeatedKey_(onRepeatedKey) {
    // A project file holds about one value per 20 bytes; a guess that spares most regrowth.
    tree_.reserve(bytes.size() / 20 + 16, bytes.size() / 20 + 16);
  }

  PropertyListTree readDocument() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) begin_ = p_ += 3;
    skipSpace();
    if (p_ == end_) fail(Case::emptyInput, p_);
    tree_.setRoot(readValue(0, {}));
    skipSpace();
    if (p_ != end_) fail(Case::trailingContent, p_);
    // Every byte of 0x80 and above was checked as UTF-8 on the way, and escapes give only
    // characters: what remains to know is whether a zero character was met.
    tree_.setTextsChecked(!sawZero_);
    return std::move(tree_);
  }

 private:
  [[noreturn]] void fail(Case errorCase, const char* at) const {
    // Lines end at line feeds; columns count characters (UTF-8 lead bytes), both from 1.
    std::size_t line = 1, column = 1;
    for (const char* q = begin_; q < at; ++q) {
      if (*q == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80) {
        ++column;
      }
    }
    throw PropertyListError(errorCase, line, column);
  }

  // Whitespace and comments, wherever whitespace may stand.
  void skipSpace() {
    for (;;) {
      if (p_ != end_ && (classOf(*p_) & kSpace)) p_ = skipSpaceRun(p_ + 1, end_);
      if (end_ - p_ < 2 || p_[0] != '/') return;
      if (p_[1] == '/') {
        auto newline = static_cast<const char*>(std::memchr(p_ + 2, '\n', end_ - p_ - 2));
        p_ = newline ? newline + 1 : end_;
      } else if (p_[1] == '*') {
        const char* q = p_ + 2;
        for (;;) {
          auto star = static_cast<const char*>(std::memchr(q, '*', end_ - q));
          if (!star || star + 1 == end_) fail(Case::unterminatedComment, p_);
          if (star[1] == '/') {
            p_ = star + 2;
            break;
          }
          q = star + 1;
        }
      } else {
        return;
      }
    }
  }

  // Checks the UTF-8 sequence that starts at a byte >= 0x80 and returns the position after it.
  const char* skipUtf8(const char* at) const {
    auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(at[i]); };
    const std::ptrdiff_t available = end_ - at;
    const unsigned lead = byte(0);
    std::ptrdiff_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // range of the second byte; excludes overlong forms,
    if (lead >= 0xC2 && lead <= 0xDF) {  // surrogates and scalars above U+10FFFF
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      fail(Case::invalidUTF8, at);
    }
    if (available < length || byte(1) < low || byte(1) > high) fail(Case::invalidUTF8, at);
    for (std::ptrdiff_t i = 2; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) fail(Case::invalidUTF8, at);
    }
    return at + length;
  }

  Level& level(std::size_t depth) {
    while (levels_.size() <= depth) levels_.emplace_back();  // a deque keeps earlier levels in place
    return levels_[depth];
  }

  // `key`: the key under which the value stands in a dictionary, empty elsewhere.
  Index readValue(std::size_t depth, std::string_view key) {
    skipSpace();
    if (p_ == end_) fail(Case::unexpectedEnd, p_);
    switch (*p_) {
      case '{': return readDictionary(depth + 1, key);
      case '(': return readArray(depth + 1);
      case '<': return readData();
      case '"':
      case '\'': return text(readQuoted());
      default:
        if (!startsBare()) fail(Case::expectedValue, p_);
        return text(readBare());
    }
  }

  Index text(std::string_view value) { return tree_.add(PropertyList::Type::string, value); }

  Index container(PropertyList::Type type) { return tree_.add(type); }

  bool startsBare() const { return (classOf(*p_) & kBare) || static_cast<unsigned char>(*p_) >= 0x80; }

  Index readDictionary(std::size_t depth, std::string_view parentKey) {
    if (depth > kMaxPropertyListDepth) fail(Case::tooDeep, p_);
    ++p_;
    const Index self = container(PropertyList::Type::dictionary);
    Level& scratch = level(depth);
    for (;;) {
      skipSpace();
      if (p_ == end_) fail(Case::unexpectedEnd, p_);
      if (*p_ == '}') {
        ++p_;
        break;
      }
      std::string_view key;
      if (*p_ == '"' || *p_ == '\'') {
        key = readQuoted();
      } else if (startsBare()) {
        key = readBare();
      } else {
        fail(Case::expectedKey, p_);
      }
      skipSpace();
      if (p_ == end_) fail(Case::unexpectedEnd, p_);
      if (*p_ != '=') fail(Case::missingEquals, p_);
      ++p_;
      const Index value = readValue(depth, key);
      skipSpace();
      if (p_ == end_) fail(Case::unexpectedEnd, p_);
      if (*p_ != ';') fail(Case::missingSemicolon, p_);
      ++p_;
      if (!insert(scratch, key, value) && onRepeatedKey_) onRepeatedKey_(depth, parentKey, scratch.repeated);
    }
    tree_.setMembers(self, scratch.entries);
    scratch.entries.clear();
    scratch.slots.clear();
    return self;
  }

  // A repeated key keeps its first position and takes the new value; false then, and the key is
  // left in `scratch.repeated`.
  static bool insert(Level& scratch, std::string_view key, Index value) {
    auto& entries = scratch.entries;
    const std::size_t count = entries.size();
    if (count < kLinearKeyLimit) {
      for (auto& entry : entries) {
        if (entry.key() == key) {
          entry.node = value;
          scratch.repeated = key;
          return false;
        }
      }
      entries.push_back({key, value});
      return true;
    }
    auto& slots = scratch.slots;
    if ((count + 1) * 2 > slots.size()) {
      std::size_t size = 64;
      while (size < (count + 1) * 4) size *= 2;
      slots.assign(size, 0);
      for (std::size_t i = 0; i < count; ++i) {
        std::size_t slot = std::hash<std::string_view>{}(entries[i].key()) & (size - 1);
        while (slots[slot] != 0) slot = (slot + 1) & (size - 1);
        slots[slot] = static_cast<std::uint32_t>(i + 1);
      }
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(key) & mask;
    while (slots[slot] != 0) {
      auto& entry = entries[slots[slot] - 1];
      if (entry.key() == key) {
        entry.node = value;
        scratch.repeated = key;
        return false;
      }
      slot = (slot + 1) & mask;
    }
    slots[slot] = static_cast<std::uint32_t>(count + 1);
    entries.push_back({key, value});
    return true;
  }

  Index readArray(std::size_t depth) {
    if (depth > kMaxPropertyListDepth) fail(Case::tooDeep, p_);
    ++p_;
    const Index self = container(PropertyList::Type::array);
    auto& items = level(depth).items;
    for (;;) {
      skipSpace();
      if (p_ == end_) fail(Case::unexpectedEnd, p_);
      if (*p_ == ')') {
        ++p_;
        break;
      }
      items.push_back({{}, readValue(depth, {})});
      skipSpace();
      if (p_ == end_) fail(Case::unexpectedEnd, p_);
      if (*p_ == ',') {
        ++p_;
      } else if (*p_ != ')') {
        fail(Case::missingComma, p_);
      }
    }
    tree_.setMembers(self, items);
    items.clear();
    return self;
  }

  Index readData() {
    const char* open = p_++;
    std::string bytes;
    if (auto close = static_cast<const char*>(std::memchr(p_, '>', end_ - p_))) bytes.reserve((close - p_) / 2);
    int high = -1;
    for (;; ++p_) {
      if (p_ == end_) fail(Case::unterminatedData, open);
      if (*p_ == '>') break;
      if (classOf(*p_) & kSpace) continue;
      const int digit = hexValue(*p_);
      if (digit < 0) fail(Case::invalidData, p_);
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<char>(high << 4 | digit));
        high = -1;
      }
    }
    if (high >= 0) fail(Case::oddHexDigits, p_);
    ++p_;
    return tree_.add(PropertyList::Type::data, tree_.keep(std::move(bytes)));
  }

  std::string_view readBare() {
    const char* start = p_;
    while (p_ != end_) {
      // The common run first, in a tight loop.
      p_ = skipBareRun(p_, end_);
      if (p_ == end_) break;
      if (classOf(*p_) & kBare) {
        if (*p_ == '/' && end_ - p_ >= 2 && (p_[1] == '/' || p_[1] == '*')) break;
        ++p_;
      } else if (static_cast<unsigned char>(*p_) >= 0x80) {
        p_ = skipUtf8(p_);
      } else {
        break;
      }
    }
    return std::string_view(start, static_cast<std::size_t>(p_ - start));
  }

  // A text without escapes is borrowed from the buffer; one with escapes is built piecewise and
  // kept by the tree.
  std::string_view readQuoted() {
    const char quote = *p_;
    const char* open = p_++;
    const char* run = p_;
    std::string text;
    bool escaped = false;
    for (;;) {
      p_ = skipPlainRun(p_, end_, quote);
      if (p_ == end_) fail(Case::unterminatedString, open);
      if (*p_ == quote) {
        if (!escaped) {
          std::string_view whole(run, static_cast<std::size_t>(p_ - run));
          ++p_;
          return whole;
        }
        text.append(run, p_);
        ++p_;
        return tree_.keep(std::move(text));
      }
      if (*p_ == '\0') {
        sawZero_ = true;
        ++p_;
        continue;
      }
      if (*p_ != '\\') {  // a byte >= 0x80
        p_ = skipUtf8(p_);
        continue;
      }
      text.append(run, p_);
      escaped = true;
      readEscape(text, open);
      run = p_;
    }
  }

  // Reads the escape at the backslash under p_. An escape the format does not define (`\x`, `\/`,
  // `\` before a line break, ...) keeps the escaped character and drops the backslash, so no text is
  // lost and `\\` remains the only way to get a backslash.
  void readEscape(std::string& text, const char* open) {
    const char* backslash = p_++;
    if (p_ == end_) fail(Case::unterminatedString, open);
    const char c = *p_;
    switch (c) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'a': text += '\a'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'v': text += '\v'; break;
      case 'U': {
        ++p_;
        char32_t unit = readUnicodeUnit(backslash);
        if (unit >= 0xDC00 && unit <= 0xDFFF) fail(Case::unpairedSurrogate, backslash);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'U') fail(Case::unpairedSurrogate, backslash);
          const char* second = p_;
          p_ += 2;
          const char32_t low = readUnicodeUnit(second);
          if (low < 0xDC00 || low > 0xDFFF) fail(Case::unpairedSurrogate, backslash);
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        sawZero_ = sawZero_ || unit == 0;
        appendUtf8(text, unit);
        return;
      }
      default:
        if (c >= '0' && c <= '7') {
          // Up to three octal digits; the value is taken as a Unicode code point (at most U+01FF).
          char32_t value = 0;
          for (int i = 0; i < 3 && p_ != end_ && *p_ >= '0' && *p_ <= '7'; ++i, ++p_) value = value * 8 + (*p_ - '0');
          sawZero_ = sawZero_ || value == 0;
          appendUtf8(text, value);
          return;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
          const char* after = skipUtf8(p_);
          text.append(p_, after);
          p_ = after;
          return;
        }
        sawZero_ = sawZero_ || c == 0;
        text += c;  // `\\`, `\"`, `\'` and every undefined escape
    }
    ++p_;
  }

  // One to four hexadecimal digits after `\U`: a UTF-16 code unit.
  char32_t readUnicodeUnit(const char* backslash) {
    char32_t unit = 0;
    int digits = 0;
    for (; digits < 4 && p_ != end_; ++digits, ++p_) {
      const int digit = hexValue(*p_);
      if (digit < 0) break;
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    if (digits == 0) fail(Case::invalidUnicodeEscape, backslash);
    return unit;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::deque<Level> levels_;
  const RepeatedKeyHandler& onRepeatedKey_;
  bool sawZero_ = false;
  PropertyListTree tree_;
};

}  // namespace

PropertyListTree readOldStylePropertyListTree(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey) {
  return Reader(bytes, onRepeatedKey).readDocument();
}

PropertyList readOldStylePropertyList(std::string_view bytes, const RepeatedKeyHandler& onRepeatedKey) {
  const PropertyListTree tree = readOldStylePropertyListTree(bytes, onRepeatedKey);
  return tree.value(tree.root());
}

PropertyList readOldStylePropertyList(std::string_view bytes) { return readOldStylePropertyList(bytes, {}); }

}  // namespace platform
