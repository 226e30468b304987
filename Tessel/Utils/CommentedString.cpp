#include "Tessel/Utils/CommentedString.hpp"

#include <array>

#include "Platform/UnicodeText.hpp"

namespace tessel {

namespace {

// The characters a bare text may hold; "_" and "/" are allowed but make "___" and "//" checks
// necessary.
constexpr std::array<bool, 256> kBareCharacters = [] {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  table['_'] = table['$'] = table['.'] = table['/'] = true;
  return table;
}();

bool writtenBare(std::string_view text) {
  bool special = false;
  for (unsigned char c : text) {
    if (!kBareCharacters[c]) return false;
    special = special || c == '_' || c == '/';
  }
  return !special || (text.find("//") == std::string_view::npos && text.find("___") == std::string_view::npos);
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
