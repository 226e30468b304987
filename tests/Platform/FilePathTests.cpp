/*
 * Covers FilePath in three groups: lexical operations on the path text (tidying, normalizing,
 * parent, components, absolute and relative forms), file system operations with their FileError
 * kinds and errno values, and glob matching from a base path. TemporaryFolder gives each test its
 * own folder, ScopedEnvironment sets HOME for the ~ cases, and openDescriptors is compared before
 * and after reads to show no descriptor stays open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/FilePath.hpp"
#include "tests/Platform/OpenDescriptors.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

using platform::FileError;
using platform::FilePath;
using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

// Turns paths into strings so vector comparisons print readable failures.
std::vector<std::string> texts(const std::vector<FilePath>& paths) {
  std::vector<std::string> result;
  for (const auto& path : paths) result.push_back(path.string());
  return result;
}

std::string currentFolder() { return std::filesystem::current_path().string(); }

// Fails if the action returns normally; an exception of another type escapes and gtest reports it
// as a failure of the test.
template <class Action>
void expectFileError(Action action, FileError::Case kind, int errorNumber) {
  try {
    action();
    ADD_FAILURE() << "no FileError thrown";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), kind);
    EXPECT_EQ(error.errorNumber(), errorNumber) << error.description();
  }
}

// --- Lexical operations -----------------------------------------------------------------------------

TEST(FilePathTest, LexicalOperations) {
  struct Case {
    const char* text;
    const char* tidy;
    const char* normalized;
    const char* parent;
    const char* last;
    std::vector<std::string> components;
  };
  // Construction only collapses repeated slashes and drops a trailing one ("a//b/" becomes "a/b");
  // normalized resolves "." and "..", so "/a/./b/../c" becomes "/a/c", ".." above the root is
  // dropped ("/.." becomes "/"), and surplus ".." of a relative path is kept ("a/b/../../.."
  // becomes ".."). parent is lexical: "a/.." gives "a", and an empty path's parent is ".".
  const std::vector<Case> cases = {
      {"a//b/", "a/b", "a/b", "a", "b", {"a", "b"}},
      {"/", "/", "/", "/", "/", {"/"}},
      {"/a/./b/../c", "/a/./b/../c", "/a/c", "/a/./b/..", "c", {"/", "a", ".", "b", "..", "c"}},
      {"a/..", "a/..", ".", "a", "..", {"a", ".."}},
      {"../a/./b", "../a/./b", "../a/b", "../a/.", "b", {"..", "a", ".", "b"}},
      {"a/b/../../..", "a/b/../../..", "..", "a/b/../..", "..", {"a", "b", "..", "..", ".."}},
      {"/..", "/..", "/", "/", "..", {"/", ".."}},
      {"/a/../../b", "/a/../../b", "/b", "/a/../..", "b", {"/", "a", "..", "..", "b"}},
      {"./", ".", ".", ".", ".", {"."}},
      {"", "", "", ".", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FilePath path(c.text);
    EXPECT_EQ(path.string(), c.tidy);
    EXPECT_EQ(path.normalized().string(), c.normalized);
    EXPECT_EQ(path.parent().string(), c.parent);
    EXPECT_EQ(path.lastComponent(), c.last);
    EXPECT_EQ(path.components(), c.components);
  }
}

TEST(FilePathTest, AbsoluteFormPrependsTheCurrentFolderAndExpandsTheHomeFolder) {
  // HOME ends in a slash, so "~/a" would join to a doubled slash; the result must still equal the
  // normalized expectation exactly.
  ScopedEnvironment home("HOME", "/home/someone/");
  const std::string cwd = currentFolder();
  struct Case {
    const char* text;
    std::string absolute;
  };
  const std::vector<Case> cases = {
      {"/a/./b/../c", "/a/c"},
      {"/../..", "/"},
      {"x/../y", cwd + "/y"},
      {".", cwd},
      {"~", "/home/someone"},
      {"~/a/../b", "/home/someone/b"},
      {"~other/a", cwd + "/~other/a"},  // only the user's own home folder is expanded
      {"a~/b", cwd + "/a~/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FilePath(c.text).absolute().string(), FilePath(c.absolute).normalized().string());
  }
}

TEST(FilePathTest, RelativePathWalksUpFromTheBaseAndDownToThePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* relative;
  };
  // One ".." per base component past the shared prefix, then the rest of the path: "/a/b/c" from
  // "/a/d" shares "/a", climbs out of "d" once and adds "b/c". In the standardised row the path
  // becomes "/a/c" and the base "/a/c/d", giving "..".
  const std::vector<Case> cases = {
      {"/a/b/c", "/a/d", "../b/c"},
      {"/a/b", "/a/b", "."},
      {"/a/b", "/a/b/c", ".."},
      {"/x/y", "/a", "../x/y"},
      {"/a/b/../c", "/a/./c/d", ".."},  // both are standardised first
      {"/ab", "/a", "../ab"},           // components compare as whole texts
      {"/", "/a/b", "../.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " to " + c.base);
    EXPECT_EQ(FilePath(c.path).relative(FilePath(c.base)).string(), c.relative);
  }
  // A relative path is taken from the current folder.
  EXPECT_EQ(FilePath("sub/file").relative(FilePath(currentFolder())).string(), "sub/file");
}

// --- File system ---------------------------------------------------------------------------------

TEST(FilePathTest, CreatesReadsListsAndRemoves) {
  TemporaryFolder folder;
  const FilePath deep = folder.path() + "a/b/c";
  EXPECT_FALSE(deep.exists());
  deep.createDirectories();
  deep.createDirectories();  // already there: nothing happens
  EXPECT_TRUE(deep.isDirectory());

  const FilePath file = deep + "data.bin";
  // Eight bytes with a NUL and a non-ASCII byte, built with an explicit length so the NUL does not
  // cut the string; read must return all of them.
  const std::string bytes("one\0two\xff", 8);
  file.write(bytes);
  EXPECT_TRUE(file.exists());
  EXPECT_FALSE(file.isDirectory());
  EXPECT_EQ(file.read(), bytes);

  for (const char* name : {"b", "B", "a", ".hidden", "\xc3\xa9"}) folder.file(std::string("list/") + name);
  // Hidden entries are listed, and the order is bytewise: "." before uppercase, uppercase before
  // lowercase, and the multibyte name last, since its first byte is above any ASCII byte.
  EXPECT_EQ(texts((folder.path() + "list").children()),
            (std::vector<std::string>{(folder.path() + "list/.hidden").string(), (folder.path() + "list/B").string(),
                                      (folder.path() + "list/a").string(), (folder.path() + "list/b").string(),
                                      (folder.path() + "list/\xc3\xa9").string()}));

  (folder.path() + "a").remove();
  // "a" still held b/c/data.bin, so remove deletes a folder together with its content.
  EXPECT_FALSE((folder.path() + "a").exists());
  (folder.path() + "a").remove();  // nothing there: nothing happens
}

TEST(FilePathTest, RemovingALinkLeavesItsTarget) {
  TemporaryFolder folder;
  const FilePath target = folder.file("target/keep.txt", "kept");
  const FilePath link = folder.path() + "link";
  ASSERT_EQ(::symlink((folder.path() + "target").string().c_str(), link.string().c_str()), 0);
  // The link points to a folder; remove must delete the link itself and not follow it into the
  // folder.
  link.remove();
  EXPECT_FALSE(link.exists());
  EXPECT_EQ(target.read(), "kept");
}

TEST(FilePathTest, FailuresAreFileErrorsWithTheSystemReason) {
  TemporaryFolder folder;
  const FilePath file = folder.file("file.txt", "x");
  // A folder read gives EISDIR and a file listed gives ENOTDIR; writing into a missing folder
  // gives ENOENT, so write does not create missing parent folders.
  expectFileError([&] { (folder.path() + "missing").read(); }, FileError::Case::readFailed, ENOENT);
  expectFileError([&] { folder.path().read(); }, FileError::Case::readFailed, EISDIR);
  expectFileError([&] { (folder.path() + "missing").children(); }, FileError::Case::listFailed, ENOENT);
  expectFileError([&] { file.children(); }, FileError::Case::listFailed, ENOTDIR);
  expectFileError([&] { (file + "sub").createDirectories(); }, FileError::Case::createDirectoryFailed, ENOTDIR);
  expectFileError([&] { (folder.path() + "missing/file").write("x"); }, FileError::Case::writeFailed, ENOENT);
}

TEST(FilePathTest, AFileLargerThanMemoryIsAFileError) {
  // A sparse file: it takes no room on disk, but more than the machine's memory to hold.
  TemporaryFolder folder;
  const FilePath file = folder.file("huge.pbxproj");
  // Physical memory is pages times page size; with 4,194,304 pages of 4096 bytes that is 16 GiB,
  // and the file is made twice that, 32 GiB.
  const auto memory = static_cast<std::uintmax_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
  std::error_code error;
  // The error_code overload lets a file system that cannot extend a file this far lead to a skip
  // instead of an exception.
  std::filesystem::resize_file(file.string(), 2 * memory, error);
  if (error) GTEST_SKIP() << "this file system cannot hold a sparse file of " << memory << " bytes";
  const std::size_t before = testing_support::openDescriptors();
  // The read must fail with EFBIG instead of trying to hold the whole file.
  expectFileError([&] { file.read(); }, FileError::Case::readFailed, EFBIG);
  EXPECT_EQ(testing_support::openDescriptors(), before);  // the file opened is closed again
}

TEST(FilePathTest, OnlyRegularFilesAreRead) {
  // A device that never ends, a pipe without writer (whose opening would wait for one), a folder:
  // each is refused at once with its reason; a link to a regular file is read.
  TemporaryFolder folder;
  const FilePath pipe = folder.path() + "pipe";
  ASSERT_EQ(::mkfifo(pipe.string().c_str(), 0600), 0);
  const FilePath file = folder.file("file.txt", "content");
  const FilePath link = folder.path() + "link";
  ASSERT_EQ(::symlink(file.string().c_str(), link.string().c_str()), 0);
  // Counted after the pipe, file and link exist, so only descriptors opened by the reads
  // themselves would change the count.
  const std::size_t before = testing_support::openDescriptors();
  const std::pair<FilePath, std::string> refused[] = {
      {FilePath("/dev/zero"), "Cannot read /dev/zero: Not a regular file"},
      {pipe, "Cannot read " + pipe.string() + ": Not a regular file"},
      {folder.path(), "Cannot read " + folder.path().string() + ": Is a directory"},
  };
  for (const auto& [path, text] : refused) {
    try {
      path.read();
      ADD_FAILURE() << path.string() << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.kind(), FileError::Case::readFailed);
      EXPECT_EQ(error.description(), text);
    }
  }
  // The link is followed to its regular file, so the check on file type applies to the target and
  // not the link.
  EXPECT_EQ(link.read(), "content");
  EXPECT_EQ(testing_support::openDescriptors(), before);  // none kept, read or refused
}

// --- Glob ----------------------------------------------------------------------------------------

class GlobTest : public ::testing::Test {
 protected:
  // The base's matches as texts relative to the base, to keep the expectations short.
  std::vector<std::string> names(const FilePath& base, std::string_view pattern) {
    std::vector<std::string> result;
    // Every match must start with the base and "/"; cutting that prefix leaves the relative text,
    // and a directory match keeps its trailing "/".
    for (const auto& path : base.glob(pattern)) {
      const std::string& text = path.string();
      EXPECT_EQ(text.rfind(base.string() + "/", 0), 0u) << text;
      result.push_back(text.substr(base.string().size() + 1));
    }
    return result;
  }

  TemporaryFolder folder_;
};

TEST_F(GlobTest, MatchesNamesSortedWithDirectoriesMarked) {
  const FilePath& base = folder_.path();
  folder_.file("b.txt");
  folder_.file("a.txt");
  folder_.file(".hidden.txt");
  folder_.file("c.md");
  folder_.folder("Dir.xcworkspace");
  folder_.file("Dir.xcworkspace/contents.xcworkspacedata");
  folder_.file(std::string("\xff\xfe.txt"));  // not UTF-8: left out

  struct Case {
    const char* pattern;
    std::vector<std::string> matches;
  };
  // "*.xcworkspace" returns the folder with a trailing "/", and an unbalanced brace yields no
  // matches instead of an exception.
  const std::vector<Case> cases = {
      {"*.nothing", {}},
      {"*.txt", {"a.txt", "b.txt"}},            // a leading dot needs a dot in the pattern
      {".*", {".hidden.txt"}},
      {"{b,a}.txt", {"a.txt", "b.txt"}},        // alternatives come back sorted, not in pattern order
      {"{a,a,b}.txt", {"a.txt", "b.txt"}},      // a path matched twice is listed once
      {"{*.md,{a,x}.txt}", {"a.txt", "c.md"}},  // nested alternatives
      {"[ab].txt", {"a.txt", "b.txt"}},
      {"?.md", {"c.md"}},
      {"*.xcworkspace", {"Dir.xcworkspace/"}},
      {"*/", {"Dir.xcworkspace/"}},             // a trailing "/" asks for directories only
      {"*/*.xcworkspacedata", {"Dir.xcworkspace/contents.xcworkspacedata"}},
      {"Dir.xcworkspace/contents.xcworkspacedata", {"Dir.xcworkspace/contents.xcworkspacedata"}},
      {"Dir.xcworkspace/missing", {}},
      {"{unclosed", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(names(base, c.pattern), c.matches);
  }
}

TEST_F(GlobTest, AMarkedDirectoryKeepsItsNameAndJoins) {
  folder_.file("xcuserdata/alice.xcuserdatad/xcschemes/App.xcscheme");
  // The match's text ends in "/", yet lastComponent, extension, parent and components ignore that
  // mark, joining drops it, unmarked removes it, and normalized keeps it.
  const auto matches = (folder_.path() + "xcuserdata").glob("*.xcuserdatad");
  ASSERT_EQ(matches.size(), 1u);
  const FilePath& user = matches[0];
  EXPECT_EQ(user.string(), (folder_.path() + "xcuserdata/alice.xcuserdatad").string() + "/");
  EXPECT_TRUE(user.isDirectoryMarked());
  EXPECT_EQ(user.lastComponent(), "alice.xcuserdatad");
  EXPECT_EQ(user.lastComponentWithoutExtension(), "alice");
  EXPECT_EQ(user.extension(), "xcuserdatad");
  EXPECT_EQ(user.parent(), folder_.path() + "xcuserdata");
  EXPECT_EQ(user.components().back(), "alice.xcuserdatad");
  EXPECT_EQ(user.unmarked(), folder_.path() + "xcuserdata/alice.xcuserdatad");
  EXPECT_EQ((user + "xcschemes").string(), (folder_.path() + "xcuserdata/alice.xcuserdatad/xcschemes").string());
  EXPECT_EQ(texts((user + "xcschemes").glob("*.xcscheme")),
            std::vector<std::string>{(user.unmarked() + "xcschemes/App.xcscheme").string()});
  EXPECT_TRUE(user.normalized().isDirectoryMarked());
}

TEST_F(GlobTest, GlobCharactersOfTheBaseAreTakenLiterally) {
  // Base names hold glob characters and a leading "~"; finding only the listed files shows the
  // base is never read as a pattern.
  for (const char* bundle : {"My App [Beta].xcodeproj", "Weird * {x,y} ?.xcodeproj", "~tilde.xcodeproj"}) {
    SCOPED_TRACE(bundle);
    const FilePath base = folder_.folder(bundle);
    folder_.file(std::string(bundle) + "/project.pbxproj");
    folder_.folder(std::string(bundle) + "/project.xcworkspace");
    EXPECT_EQ(names(base, "*.pbxproj"), std::vector<std::string>{"project.pbxproj"});
    EXPECT_EQ(names(base, "*.xcworkspace"), std::vector<std::string>{"project.xcworkspace/"});
  }
}

TEST_F(GlobTest, AbsoluteAndHomePatternsReplaceTheBase) {
  folder_.file("home/notes.txt");
  ScopedEnvironment home("HOME", (folder_.path() + "home").string());
  // The base does not exist, so a match can come only from the absolute pattern or the "~" pattern
  // replacing it.
  const FilePath elsewhere("/nonexistent-base");
  EXPECT_EQ(texts(elsewhere.glob((folder_.path() + "home/*.txt").string())),
            std::vector<std::string>{(folder_.path() + "home/notes.txt").string()});
  EXPECT_EQ(texts(elsewhere.glob("~/*.txt")), std::vector<std::string>{(folder_.path() + "home/notes.txt").string()});
}

TEST_F(GlobTest, AnUnreadableBaseGivesNothing) {
  const FilePath file = folder_.file("plain.txt");
  // A base that is a file or missing gives an empty list rather than a FileError.
  EXPECT_TRUE(file.glob("*").empty());
  EXPECT_TRUE((folder_.path() + "missing").glob("*").empty());
}

}  // namespace
