/*
 * Works on path text, resolves paths against the home and current folders, queries and reads the
 * file system, and matches glob patterns. The constructor folds runs of slashes and drops a final
 * slash, so a trailing slash, the directory mark, appears only when withMark adds it; bare()
 * strips the mark before paths are joined or split. absolute() expands a leading tilde, prefixes
 * the current folder and then folds "." and ".." with normalized(); relative() compares the
 * absolute components of both paths. glob expands brace groups first, then walks each pattern
 * component by component with fnmatch.
 */
#include "Platform/FilePath.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

#include "Platform/AtomicFile.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/UnicodeText.hpp"

namespace platform {

FileError::FileError(Case kind, std::string path, int errorNumber)
    : kind_(kind), path_(std::move(path)), errorNumber_(errorNumber) {}

std::string FileError::description() const {
  const char* action = "";
  switch (kind_) {
    case Case::readFailed: action = "Cannot read "; break;
    case Case::writeFailed: action = "Cannot write "; break;
    case Case::removeFailed: action = "Cannot remove "; break;
    case Case::createDirectoryFailed: action = "Cannot create the folder "; break;
    case Case::listFailed: action = "Cannot list the folder "; break;
  }
  // kNotRegularFile is no errno value, so it gets fixed text instead of strerror.
  return action + path_ + ": " + (errorNumber_ == kNotRegularFile ? "Not a regular file" : std::strerror(errorNumber_));
}

FilePath::FilePath(std::string text) {
  text_.reserve(text.size());
  for (char c : text) {
    // For example, "a//b/" becomes "a/b", and "//" becomes "/", since a one-character result keeps
    // its slash; empty text stays empty.
    if (c == '/' && !text_.empty() && text_.back() == '/') continue;
    text_.push_back(c);
  }
  if (text_.size() > 1 && text_.back() == '/') text_.pop_back();
}

std::string_view FilePath::bare() const {
  std::string_view text = text_;
  // The view points into text_ and is valid only while the path lives.
  if (isDirectoryMarked()) text.remove_suffix(1);
  return text;
}

FilePath FilePath::withMark(FilePath path) {
  // An empty path stays empty, and "/" already ends in a slash, so it is unchanged.
  if (!path.text_.empty() && path.text_.back() != '/') path.text_.push_back('/');
  return path;
}

FilePath FilePath::operator+(const FilePath& other) const {
  // An absolute right side replaces the left, so "/usr" + "/etc" gives "/etc". Because `joined` is
  // built without the constructor, the right side's mark survives: "/usr" + marked "bin/" gives
  // "/usr/bin/".
  if (other.isAbsolute() || text_.empty()) return other;
  if (other.empty()) return *this;
  std::string_view base = bare();
  FilePath joined;
  joined.text_.reserve(base.size() + 1 + other.text_.size());
  joined.text_ = base;
  // Keeps the root from doubling: "/" + "etc" gives "/etc", not "//etc".
  if (base != "/") joined.text_ += '/';
  joined.text_ += other.text_;
  return joined;
}

FilePath& FilePath::operator+=(const FilePath& other) {
  if (other.isAbsolute() || text_.empty()) return *this = other;
  if (other.empty()) return *this;
  // The same rules as operator+, applied in place; the left side's mark is removed before the
  // slash is added.
  if (isDirectoryMarked()) text_.pop_back();
  if (text_ != "/") text_ += '/';
  text_ += other.text_;
  return *this;
}

std::vector<std::string> FilePath::components() const {
  // "/a/b" gives {"/", "a", "b"} and "a/b" gives {"a", "b"}; the mark is dropped, and an empty
  // path gives no components.
  std::vector<std::string> parts;
  std::string_view text = bare();
  std::size_t start = 0;
  if (isAbsolute()) {
    parts.emplace_back("/");
    start = 1;
  }
  while (start < text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

FilePath FilePath::fromComponents(const std::vector<std::string>& components) {
  std::string text;
  for (const auto& part : components) {
    // A leading "/" part takes no extra slash, so {"/", "a"} gives "/a"; the constructor folds
    // anything left over.
    if (!text.empty() && text != "/") text += '/';
    text += part;
  }
  return FilePath(text);
}

std::string FilePath::lastComponent() const {
  std::string_view text = bare();
  // A marked "a/b/" gives "b"; text without a slash is returned whole.
  if (text == "/") return "/";
  auto slash = text.rfind('/');
  return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

std::optional<std::string> FilePath::extension() const {
  std::string last = lastComponent();
  auto dot = last.rfind('.');
  // The dot searched for is the last one in the last component: "archive.tar.gz" gives "gz",
  // ".profile" gives "profile", and "name." gives an empty extension rather than none.
  if (dot == std::string::npos) return std::nullopt;
  return last.substr(dot + 1);
}

std::string FilePath::lastComponentWithoutExtension() const {
  std::string last = lastComponent();
  auto dot = last.rfind('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

FilePath FilePath::parent() const {
  // "a" and the empty path give ".", "/a" gives "/", a marked "/a/b/" gives "/a", and "/" is its
  // own parent.
  std::string_view text = bare();
  if (text == "/") return *this;
  auto slash = text.rfind('/');
  if (slash == std::string_view::npos) return FilePath(".");
  if (slash == 0) return FilePath("/");
  return FilePath(text.substr(0, slash));
}

// --- Resolution -----------------------------------------------------------------------------------

namespace {

// HOME, or the account's home folder when HOME is unset or empty; none when neither is known.
std::optional<std::string> homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
  // sysconf gives -1 when the system sets no limit; the buffer then falls back to 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r returns 0 with a null result when the account has no entry, so both conditions are
  // checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && *result->pw_dir != '\0') {
    return std::string(result->pw_dir);
  }
  return std::nullopt;
}

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it doubles (4096, 8192, and so on); any other
    // errno is thrown as a read failure of ".".
    if (errno != ERANGE) throw FileError(FileError::Case::readFailed, ".", errno);
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// "~" alone or followed by "/": the text after the tilde, else none.
std::optional<std::string_view> afterTilde(std::string_view text) {
  if (text.empty() || text[0] != '~') return std::nullopt;
  // "~" gives "" and "~/x" gives "/x"; "~name" gives none and is never expanded.
  if (text.size() > 1 && text[1] != '/') return std::nullopt;
  return text.substr(1);
}

}  // namespace

FilePath FilePath::normalized() const {
  std::vector<std::string> parts;
  bool absolute = false;
  for (auto& part : components()) {
    if (part == "/") {
      absolute = true;
    } else if (part == ".") {
      continue;
    } else if (part == "..") {
      // A ".." cancels the previous name unless that name is itself "..": "a/./b/../c" gives
      // "a/c", "../../x" stays as it is, and "/.." gives "/".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }  // ".." at the root stays at the root
    } else {
      parts.push_back(std::move(part));
    }
  }
  if (absolute) parts.insert(parts.begin(), "/");
  FilePath result = fromComponents(parts);
  // A path whose names all cancel, such as "a/..", becomes "." instead of empty; an empty path
  // stays empty.
  if (result.empty() && !empty()) result = FilePath(".");
  return isDirectoryMarked() ? withMark(std::move(result)) : result;
}

FilePath FilePath::absolute() const {
  FilePath path = *this;
  if (auto rest = afterTilde(text_)) {
    // When no home folder is known, "~/x" stays as written and is then resolved as a relative name
    // under the current folder.
    if (auto home = homeDirectory()) {
      path = FilePath(*home + std::string(*rest));
      // Reapplied because the constructor dropped the mark.
      if (isDirectoryMarked()) path = withMark(std::move(path));
    }
  }
  if (path.isRelative()) path = FilePath(currentDirectory()) + path;
  return path.normalized();
}

FilePath FilePath::relative(const FilePath& base) const {
  // Both sides are resolved against the current folder, which can throw. With /a/b/c against /a/d,
  // two components match, giving "../b/c"; equal paths give ".". The result carries no mark.
  const std::vector<std::string> mine = absolute().components();
  const std::vector<std::string> theirs = base.absolute().components();
  std::size_t common = 0;
  while (common < mine.size() && common < theirs.size() && mine[common] == theirs[common]) ++common;
  std::vector<std::string> parts(theirs.size() - common, "..");
  parts.insert(parts.end(), mine.begin() + static_cast<std::ptrdiff_t>(common), mine.end());
  if (parts.empty()) return FilePath(".");
  return fromComponents(parts);
}

// --- File system ----------------------------------------------------------------------------------

bool FilePath::exists() const {
  struct stat info {};
  // stat follows links, so a dangling link counts as absent; an empty path is false.
  return !text_.empty() && ::stat(text_.c_str(), &info) == 0;
}

bool FilePath::isDirectory() const {
  struct stat info {};
  return !text_.empty() && ::stat(text_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FilePath::createDirectories() const {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(text_), error);
  if (error) throw FileError(FileError::Case::createDirectoryFailed, text_, error.value());
  // The call succeeds only when a folder stands at the path afterwards; anything else is reported
  // as ENOTDIR.
  if (!isDirectory()) throw FileError(FileError::Case::createDirectoryFailed, text_, ENOTDIR);
}

void FilePath::remove() const {
  if (text_.empty()) return;
  // A marked path names the directory through a link too; drop the mark to remove the entry itself.
  const std::string entry(bare());
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(entry), error);
  // ENOENT is ignored, so removing what is already gone succeeds; a folder goes with all its
  // contents.
  if (error && error.value() != ENOENT) throw FileError(FileError::Case::removeFailed, text_, error.value());
}

std::string FilePath::read() const {
  auto refuse = [&](const struct stat& info) {
    if (S_ISREG(info.st_mode)) return;
    throw FileError(FileError::Case::readFailed, text_, S_ISDIR(info.st_mode) ? EISDIR : FileError::kNotRegularFile);
  };
  // Only a regular file is opened, so that opening a device cannot act on it; without blocking, so
  // that a pipe put in its place meanwhile cannot hold the open until a writer comes.
  struct stat info {};
  if (::stat(text_.c_str(), &info) != 0) throw FileError(FileError::Case::readFailed, text_, errno);
  refuse(info);
  const FileDescriptor descriptor(::open(text_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!descriptor.valid()) throw FileError(FileError::Case::readFailed, text_, errno);
  // The check is repeated on what was actually opened, because the entry may have been replaced
  // between the stat and the open.
  if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw FileError(FileError::Case::readFailed, text_, S_ISDIR(info.st_mode) ? EISDIR : FileError::kNotRegularFile);
  }
  // A file larger than the machine's memory cannot be held; one that fits no allocation left is
  // told the same way, as a failure to read that file.
  const auto fail = [&](int reason) { throw FileError(FileError::Case::readFailed, text_, reason); };
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  // With 4096-byte pages and 1,000,000 pages, a file of 4,096,000,000 bytes gives 1,000,000 ≥
  // 1,000,000 and is refused.
  if (pages > 0 && pageSize > 0 && static_cast<std::uint64_t>(info.st_size) / static_cast<std::uint64_t>(pageSize) >=
                                       static_cast<std::uint64_t>(pages)) {
    fail(EFBIG);
  }
  // Read straight into the text at the size the file has now; a file that grows meanwhile is
  // followed to its end.
  std::string bytes;
  try {
    // A reported size of zero or less leaves the string empty, so such a file is read wholly
    // through the buffer.
    bytes.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
  } catch (const std::bad_alloc&) {
    fail(ENOMEM);
  } catch (const std::length_error&) {
    fail(EFBIG);
  }
  std::size_t filled = 0;
  char buffer[65536];
  while (true) {
    // Reads fill the string in place up to the size found by fstat and then go through the 64 KiB
    // buffer. A 100-byte file that grows to 150 bytes gets its first 100 bytes in place and the
    // last 50 appended.
    const bool inPlace = filled < bytes.size();
    char* target = inPlace ? bytes.data() + filled : buffer;
    const std::size_t room = inPlace ? bytes.size() - filled : sizeof buffer;
    const ssize_t count = ::read(descriptor.get(), target, room);
    // A read of zero bytes is the end of the file.
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (!inPlace) {
      try {
        bytes.append(buffer, static_cast<std::size_t>(count));
      } catch (const std::bad_alloc&) {
        fail(ENOMEM);
      } catch (const std::length_error&) {
        fail(EFBIG);
      }
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);  // a file that shrank meanwhile
  return bytes;
}

void FilePath::write(std::string_view bytes) const { writeFileAtomically(*this, bytes); }

std::vector<FilePath> FilePath::children() const {
  // An empty path lists the current folder, and the joined children are then bare names, since
  // joining onto an empty path gives the right side.
  FolderListing folder(::opendir(text_.empty() ? "." : text_.c_str()));
  if (!folder) throw FileError(FileError::Case::listFailed, text_, errno);
  std::vector<std::string> names;
  // errno is reset before each readdir so that the end of the listing (null with errno 0) can be
  // told from a failure (null with errno set).
  errno = 0;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  // Saved before the listing is closed, since closedir may change errno; the listing is closed
  // before the throw.
  const int reason = errno;
  folder.reset();
  if (reason != 0) throw FileError(FileError::Case::listFailed, text_, reason);
  // Sorted by byte order, because readdir returns names in no fixed order.
  std::sort(names.begin(), names.end());
  std::vector<FilePath> paths;
  paths.reserve(names.size());
  for (const auto& name : names) paths.push_back(*this + FilePath(name));
  return paths;
}

// --- Glob -----------------------------------------------------------------------------------------

namespace {

// Index of the brace that closes the one at `open`, skipping escaped characters; npos when none.
std::size_t closingBrace(const std::string& pattern, std::size_t open) {
  // The brace at `open` raises the depth to 1, and a backslash skips the next character: "{a,{b}}"
  // with open at 0 gives 6.
  int depth = 0;
  for (std::size_t i = open; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

// Expands the first brace group with a closing brace, then the rest, recursively:
// "a{b,c{d,e}}f" gives "abf", "acdf", "acef". An unclosed brace is literal.
void expandBraces(const std::string& pattern, std::size_t from, std::vector<std::string>& out) {
  for (std::size_t i = from; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      ++i;
      continue;
    }
    if (pattern[i] != '{') continue;
    const std::size_t close = closingBrace(pattern, i);
    // An unclosed brace is passed over as literal, and the scan goes on to later groups.
    if (close == std::string::npos) continue;
    const std::string prefix = pattern.substr(0, i);
    const std::string suffix = pattern.substr(close + 1);
    std::size_t start = i + 1;
    int depth = 0;
    // Top-level alternatives end at commas at depth 0, and the last one ends at `close`, where the
    // depth is back to 0.
    for (std::size_t k = i + 1; k <= close; ++k) {
      const char c = pattern[k];
      if (c == '\\') {
        ++k;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && depth > 0) {
        --depth;
      } else if ((c == ',' && depth == 0) || k == close) {
        // The alternative may hold further braces: expand them from where it begins.
        expandBraces(prefix + pattern.substr(start, k - start) + suffix, prefix.size(), out);
        start = k + 1;
      }
    }
    // Only the first group is expanded here; the recursive calls expand the rest.
    return;
  }
  out.push_back(pattern);
}

bool hasMagic(std::string_view component) {
  // A backslash counts as magic because fnmatch treats it as an escape; a component without magic
  // is looked up directly instead of listing the folder.
  return component.find_first_of("*?[\\") != std::string_view::npos;
}

std::string childText(const std::string& folder, const std::string& name) {
  // An empty folder stands for the current folder, so the child is the bare name.
  if (folder.empty()) return name;
  if (folder == "/") return "/" + name;
  return folder + "/" + name;
}

bool isFolder(const std::string& text) {
  struct stat info {};
  return ::stat(text.empty() ? "." : text.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool entryExists(const std::string& text) {
  struct stat info {};
  // lstat does not follow links, so a dangling link still matches as the last component.
  return ::lstat(text.c_str(), &info) == 0;
}

// Matches the components from `level` on below `folder`, appending every full match.
void matchLevel(const std::string& folder, const std::vector<std::string>& components, std::size_t level,
                std::vector<std::string>& found) {
  if (level == components.size()) {
    found.push_back(folder);
    return;
  }
  const std::string& component = components[level];
  const bool last = level + 1 == components.size();
  if (!hasMagic(component)) {
    const std::string child = childText(folder, component);
    // Components before the last must be folders (links followed); the last one only has to exist.
    if (last ? entryExists(child) : isFolder(child)) matchLevel(child, components, level + 1, found);
    return;
  }
  FolderListing directory(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!directory) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // FNM_PERIOD requires a leading dot to be matched explicitly, so "*" skips hidden names.
    if (::fnmatch(component.c_str(), entry->d_name, FNM_PERIOD) == 0) names.emplace_back(name);
  }
  directory.reset();  // closed before the walk goes deeper, so that deep trees hold one listing at a time
  for (const auto& name : names) {
    const std::string child = childText(folder, name);
    // Matches at any level but the last are descended into only when they are folders.
    if (last || isFolder(child)) matchLevel(child, components, level + 1, found);
  }
}

}  // namespace

std::vector<FilePath> FilePath::glob(std::string_view pattern) const {
  // The root is the home folder for a tilde pattern (unknown home gives no results), "/" for an
  // absolute pattern, and otherwise this path without its mark. Building the home folder through
  // FilePath drops its trailing slash.
  std::string root;
  std::string_view rest = pattern;
  if (auto afterHome = afterTilde(pattern)) {
    auto home = homeDirectory();
    if (!home) return {};
    root = FilePath(*home).string();
    rest = *afterHome;
  } else if (!pattern.empty() && pattern[0] == '/') {
    root = "/";
  } else {
    root = bare();
  }

  std::vector<std::string> patterns;
  expandBraces(std::string(rest), 0, patterns);

  std::vector<std::string> found;
  for (const auto& expanded : patterns) {
    std::vector<std::string> components;
    std::size_t start = 0;
    // Empty pieces are skipped, so "/a//b" gives {"a", "b"}; `<=` lets the piece after the last
    // slash be taken.
    while (start <= expanded.size()) {
      std::size_t end = expanded.find('/', start);
      if (end == std::string::npos) end = expanded.size();
      if (end > start) components.push_back(expanded.substr(start, end - start));
      start = end + 1;
    }
    // A pattern ending in a slash keeps only folders.
    const bool directoriesOnly = !expanded.empty() && expanded.back() == '/';
    std::vector<std::string> matches;
    if (components.empty()) {
      // A pattern with no name of its own names the base itself.
      if (root.empty() || !entryExists(root)) continue;
      matches.push_back(root);
    } else {
      matchLevel(root, components, 0, matches);
    }
    for (auto& match : matches) {
      const bool folder = isFolder(match);
      if (directoriesOnly && !folder) continue;
      // Folders get a trailing slash, so the same folder reached by different alternatives
      // collapses into one entry.
      if (folder && match.back() != '/') match.push_back('/');
      found.push_back(std::move(match));
    }
  }

  std::sort(found.begin(), found.end());
  // Removes duplicates from overlapping alternatives, such as "{a,a}".
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<FilePath> paths;
  paths.reserve(found.size());
  for (const auto& text : found) {
    // Names that are not valid UTF-8 are left out.
    if (!isValidUtf8(text)) continue;
    // "/" is not treated as marked, although it ends in a slash.
    const bool marked = text.size() > 1 && text.back() == '/';
    paths.push_back(marked ? withMark(FilePath(text)) : FilePath(text));
  }
  return paths;
}

}  // namespace platform
