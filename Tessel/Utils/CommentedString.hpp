#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UnicodeText.hpp"

namespace tessel {

// A key or value of a project file as an object holds it (unescaped), with an optional comment
// that the writer prints after it. Texts compare as Unicode (canonically equivalent texts are
// equal); a value with a comment never equals one without.
struct CommentedString {
  std::string string;
  std::optional<std::string> comment;

  CommentedString() = default;
  CommentedString(std::string text, std::optional<std::string> commentText = std::nullopt)
      : string(std::move(text)), comment(std::move(commentText)) {}
  CommentedString(const char* text) : string(text) {}
  CommentedString(std::string_view text) : string(text) {}

  // The text as the project file writes it: bare when it is made only of letters, digits and
  // "_ $ . /" (and holds neither "//" nor "___"), otherwise quoted with `\` `"` tab and line feed
  // escaped. The comment is not part of it.
  std::string validString() const;

  bool operator==(const CommentedString& other) const;
};

// Whether a text is written bare (see CommentedString::validString).
bool writtenBare(std::string_view text);
// Appends the written form of a text (see CommentedString::validString) to `out`, and tells whether
// the text can stand in a project file at all: one that holds a zero character or is not valid
// UTF-8 is appended as it is, and its first fault returned, for the caller to refuse.
platform::TextFault appendValidString(std::string& out, std::string_view text);
// Appends the text quoted, with its escapes: the written form of a text that is not written bare.
// Returns the text's first fault, as appendValidString does.
platform::TextFault appendQuotedString(std::string& out, std::string_view text);
std::string validString(std::string_view text);
// Whether a comment can be written as it is: ASCII without "*" or a zero character. Any other is
// looked at character by character.
bool isPlainComment(std::string_view text);

}  // namespace tessel

// Hashes the text alone, so equal values hash alike whatever their comments.
template <>
struct std::hash<tessel::CommentedString> {
  std::size_t operator()(const tessel::CommentedString& value) const;
};
