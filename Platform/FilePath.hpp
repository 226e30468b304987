#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Error.hpp"

namespace platform {

// A failed file-system operation on a path: what was tried, the path, and the system's reason.
class FileError : public Error {
 public:
  enum class Case { readFailed, writeFailed, removeFailed, createDirectoryFailed, listFailed };

  FileError(Case kind, std::string path, int errorNumber);

  Case kind() const { return kind_; }
  const std::string& path() const { return path_; }
  int errorNumber() const { return errorNumber_; }

  std::string domain() const override { return "Platform.FileError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override;
  // A file-system failure is something the user can act on: show what failed and why.
  std::string localizedDescription() const override { return description(); }

 private:
  Case kind_;
  std::string path_;
  int errorNumber_;
};

// A path as text. Construction tidies the text lexically: repeated separators collapse into one and
// trailing separators are dropped (the root "/" stays). Nothing else is resolved until `absolute()`.
class FilePath {
 public:
  FilePath() = default;
  FilePath(std::string text);
  FilePath(const char* text) : FilePath(std::string(text)) {}
  FilePath(std::string_view text) : FilePath(std::string(text)) {}

  const std::string& string() const { return text_; }
  bool empty() const { return text_.empty(); }
  bool isAbsolute() const { return !text_.empty() && text_[0] == '/'; }
  bool isRelative() const { return !isAbsolute(); }

  // Join: the other path appended as further components; an absolute other path replaces this one.
  FilePath operator+(const FilePath& other) const;
  FilePath operator+(std::string_view other) const { return *this + FilePath(other); }
  FilePath operator+(const char* other) const { return *this + FilePath(other); }

  // The path without its last component: "a/b" -> "a", "a" -> ".", "/a" -> "/", "/" -> "/".
  FilePath parent() const;
  // Current folder prepended when relative, a leading "~" expanded, "." and ".." resolved.
  FilePath absolute() const;
  // "." components dropped and ".." resolved against the component before it, lexically.
  FilePath normalized() const;

  // Components; the first of an absolute path is "/".
  std::vector<std::string> components() const;
  static FilePath fromComponents(const std::vector<std::string>& components);
  std::string lastComponent() const;
  std::string lastComponentWithoutExtension() const;
  // The text after the last dot of the last component; none when it has no dot.
  std::optional<std::string> extension() const;

  bool exists() const;
  bool isDirectory() const;
  void createDirectories() const;
  // Removes the file, or the folder with everything in it; nothing when there is nothing.
  void remove() const;
  std::string read() const;
  // Replaces the file atomically (see writeFileAtomically).
  void write(std::string_view bytes) const;
  // The entries of this folder, sorted by their names' bytes.
  std::vector<FilePath> children() const;

  // Paths below this one whose names match the pattern (`*`, `?`, `[...]`, `{a,b}`), sorted by
  // bytes, directories with a trailing "/". The pattern alone is matched: glob characters in this
  // path are taken literally. An absolute pattern replaces this path. No match gives an empty list.
  std::vector<FilePath> glob(std::string_view pattern) const;

  // This path relative to a base: both made absolute, ".." for every base component past the
  // common part, then this path's remaining components; "." when they are the same.
  FilePath relative(const FilePath& base) const;

  bool operator==(const FilePath& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const FilePath& other) const { return text_ <=> other.text_; }

 private:
  std::string text_;
};

}  // namespace platform
