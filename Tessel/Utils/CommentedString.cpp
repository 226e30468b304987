#include "Tessel/Utils/CommentedString.hpp"

#include <array>
#include <cstdint>

#include "Platform/UnicodeText.hpp"

namespace tessel {

namespace {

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

bool writtenBare(std::string_view text) {
  // One pass without branches per character: every character must be bare; any special one
  // calls for the substring checks.
  std::uint8_t all = kBare;
  std::uint8_t any = 0;
  for (unsigned char c : text) {
    all &= kCharacters[c];
    any |= kCharacters[c];
  }
  if (!(all & kBare)) return false;
  return !(any & kSpecial) ||
         (text.find("//") == std::string_view::npos && text.find("___") == std::string_view::npos);
}

}  // namespace

void appendValidString(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "\"\"";
    return;
  }
  if (writtenBare(text)) {
    out += text;
    return;
  }
  out += '"';
  // Every quote and backslash is escaped, also one that follows a combining or prepended mark:
  // leaving one bare would end the string early and corrupt the file.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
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
      default: continue;
    }
    out.append(text, plain, i - plain);
    out += escape;
    plain = i + 1;
  }
  out.append(text, plain);
  out += '"';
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
