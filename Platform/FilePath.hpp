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

  // The error number of a path that names something other than a regular file (a device, a pipe,
  // a socket) where a file's content is read; the system has no number of its own for that.
  static constexpr int kNotRegularFile = -1;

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
//
// The one exception is a directory found by `glob`: its text keeps a trailing "/" as a mark, as the
// C library's glob marks directories. The lexical operations ignore the mark (the last component of
// "a/b.xcuserdatad/" is "b.xcuserdatad", joining "c" gives "a/b.xcuserdatad/c"), and `normalized()`
// and `absolute()` keep it. Equality compares the texts, so a marked path differs from the same path
// made from text; `unmarked()` gives the latter.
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
  // True for a directory returned by `glob` with its trailing "/".
  bool isDirectoryMarked() const { return text_.size() > 1 && text_.back() == '/'; }
  FilePath unmarked() const { return FilePath(text_); }

  // Join: the other path appended as further components; an absolute other path replaces this one.
  FilePath operator+(const FilePath& other) const;
  // The same join in place: it costs the length of `other` alone, so joining many parts is linear.
  FilePath& operator+=(const FilePath& other);
  FilePath operator+(std::string_view other) const { return *this + FilePath(other); }
  FilePath operator+(const char* other) const { return *this + FilePath(other); }
  FilePath operator+(const std::string& other) const { return *this + FilePath(other); }

  // The path without its last component: "a/b" -> "a", "a" -> ".", "/a" -> "/", "/" -> "/".
  FilePath parent() const;
  // Current folder prepended when relative, a leading "~" or "~/" expanded from HOME, then "." and
  // ".." resolved lexically (".." at the root stays at the root). Throws FileError when the current
  // folder cannot be found.
  FilePath absolute() const;
  // "." components dropped and ".." resolved against the component before it, lexically. Leading
  // ".." of a relative path stay; a relative path that resolves to nothing is ".".
  FilePath normalized() const;

  // Components; the first of an absolute path is "/".
  std::vector<std::string> components() const;
  static FilePath fromComponents(const std::vector<std::string>& components);
  std::string lastComponent() const;
  std::string lastComponentWithoutExtension() const;
  // The text after the last dot of the last component; none when it has no dot.
  std::optional<std::string> extension() const;

  // Symbolic links are followed.
  bool exists() const;
  bool isDirectory() const;
  // Makes the folder and every missing folder above it; nothing when it exists. FileError
  // (createDirectoryFailed) on failure.
  void createDirectories() const;
  // Removes the file, or the folder with everything in it; nothing when there is nothing. A symbolic
  // link is removed, not what it points to. FileError (removeFailed) on failure.
  void remove() const;
  // The whole file. FileError (readFailed) on failure, and for anything but a regular file: a
  // folder (EISDIR), a device, pipe or socket (kNotRegularFile), whose reading could block or never
  // end.
  std::string read() const;
  // Replaces the file atomically (see writeFileAtomically). FileError (writeFailed) on failure.
  void write(std::string_view bytes) const;
  // The entries of this folder, sorted by their names' bytes. FileError (listFailed) on failure.
  std::vector<FilePath> children() const;

  // Paths below this one whose names match the pattern, sorted by bytes, directories marked with a
  // trailing "/". The pattern may hold `*`, `?`, `[...]`, backslash escapes (as fnmatch takes them)
  // and brace alternatives `{a,b}` (nested braces too); a leading dot of a name is matched only by
  // a dot, and the entries "." and ".." are never matched. A pattern of several components is
  // matched level by level; a pattern ending in "/" matches directories only. Glob characters in
  // this path are taken literally. An absolute pattern replaces this path; a pattern "~" or starting
  // with "~/" is taken from HOME. No match, or a folder that cannot be read, gives an empty list; a
  // path that is not valid UTF-8 is left out.
  std::vector<FilePath> glob(std::string_view pattern) const;

  // This path relative to a base: both made absolute, ".." for every base component past the
  // common part (components compared as exact texts), then this path's remaining components; "."
  // when they are the same.
  FilePath relative(const FilePath& base) const;

  bool operator==(const FilePath& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const FilePath& other) const { return text_ <=> other.text_; }

 private:
  // The text without the directory mark.
  std::string_view bare() const;
  // A tidy path with the directory mark added (nothing added to "/" or an empty path).
  static FilePath withMark(FilePath path);

  std::string text_;
};

}  // namespace platform
