#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AtomicFile.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace {

using platform::FileError;
using platform::FilePath;
using platform::writeFileAtomically;
using testing_support::TemporaryFolder;

mode_t permissions(const FilePath& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.string().c_str(), &info), 0);
  return info.st_mode & 07777;
}

std::vector<std::string> entryNames(const FilePath& folder) {
  std::vector<std::string> names;
  for (const auto& child : folder.children()) names.push_back(child.lastComponent());
  return names;
}

int writeError(const FilePath& path, std::string_view bytes) {
  try {
    writeFileAtomically(path, bytes);
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileError::Case::writeFailed);
    EXPECT_EQ(error.path(), path.string());
    return error.errorNumber();
  }
  ADD_FAILURE() << "no FileError thrown";
  return 0;
}

// Sets the umask for the test, restoring it afterwards.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// Limits the size of files this process may write, so that a write fails halfway.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(AtomicFileTest, ReplacesTheContentAndKeepsThePermissions) {
  TemporaryFolder folder;
  const FilePath target = folder.file("project.pbxproj", "old content that is longer than the new one");
  ASSERT_EQ(::chmod(target.string().c_str(), 0640), 0);

  writeFileAtomically(target, "new");
  EXPECT_EQ(target.read(), "new");
  EXPECT_EQ(permissions(target), 0640u);
  EXPECT_EQ(entryNames(folder.path()), std::vector<std::string>{"project.pbxproj"});

  writeFileAtomically(target, "");
  EXPECT_EQ(target.read(), "");
}

TEST(AtomicFileTest, ANewFileGetsTheUsualPermissions) {
  TemporaryFolder folder;
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    ScopedUmask umask(mask);
    const FilePath target = folder.path() + ("new-" + std::to_string(mask));
    writeFileAtomically(target, "fresh");
    EXPECT_EQ(target.read(), "fresh");
    EXPECT_EQ(permissions(target), 0666u & ~mask);
  }
}

TEST(AtomicFileTest, WritingThroughALinkReplacesTheLinkedFile) {
  TemporaryFolder folder;
  const FilePath real = folder.file("real.txt", "old");
  const FilePath link = folder.path() + "link.txt";
  ASSERT_EQ(::symlink("real.txt", link.string().c_str()), 0);
  writeFileAtomically(link, "new");
  struct stat info {};
  ASSERT_EQ(::lstat(link.string().c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(real.read(), "new");
}

TEST(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TemporaryFolder folder;
  const FilePath target = folder.file("keep.txt", "old");

  EXPECT_EQ(writeError(folder.path() + "missing/keep.txt", "new"), ENOENT);

  // The target is a folder: nothing may replace it.
  const FilePath inner = folder.file("bundle/inside.txt", "inside");
  EXPECT_EQ(writeError(folder.path() + "bundle", "new"), EISDIR);
  EXPECT_EQ(inner.read(), "inside");

  // The disk fills up halfway through the write.
  {
    ScopedFileSizeLimit limit(16);
    EXPECT_EQ(writeError(target, std::string(1000, 'x')), EFBIG);
  }
  EXPECT_EQ(target.read(), "old");
  EXPECT_EQ(entryNames(folder.path()), (std::vector<std::string>{"bundle", "keep.txt"}));
}

TEST(AtomicFileTest, OnlyARegularFileIsReplaced) {
  // What stands at the target, made in a scratch folder; none when this system does not let the
  // test make it (a device node needs privileges).
  struct Node {
    const char* name;
    std::function<bool(const std::string&)> make;
    mode_t type;
  };
  const Node nodes[] = {
      {"fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }, S_IFIFO},
      {"socket",
       [](const std::string& path) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (path.size() >= sizeof address.sun_path) return false;
         path.copy(address.sun_path, path.size());
         const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = descriptor >= 0 && ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         if (descriptor >= 0) ::close(descriptor);
         return bound;
       },
       S_IFSOCK},
      {"device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       S_IFCHR},
  };
  for (const auto& node : nodes) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(node.name) + (throughLink ? " through a link" : ""));
      TemporaryFolder folder;
      const FilePath real = folder.path() + node.name;
      if (!node.make(real.string())) {
        std::cerr << "skipped: cannot make a " << node.name << " here\n";
        continue;
      }
      FilePath target = real;
      if (throughLink) {
        target = folder.path() + "link";
        ASSERT_EQ(::symlink(node.name, target.string().c_str()), 0);
      }
      EXPECT_EQ(writeError(target, "new"), FileError::kNotRegularFile);
      try {
        writeFileAtomically(target, "new");
      } catch (const FileError& error) {
        EXPECT_EQ(error.description(), "Cannot write " + target.string() + ": Not a regular file");
      }
      struct stat info {};
      ASSERT_EQ(::lstat(real.string().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & S_IFMT, node.type);
      EXPECT_EQ(entryNames(folder.path()).size(), throughLink ? 2u : 1u);
    }
  }
}

// The target is checked when the temporary is made and again just before the rename: what stands
// there then (swapped meanwhile, while a long text was written) decides.
TEST(AtomicFileTest, ATargetSwappedDuringTheWriteIsCheckedAgain) {
  struct Case {
    const char* name;
    bool throughLink;  // the write names a link to the file
    std::function<void(const FilePath& folder)> swap;  // replaces "file" meanwhile
  };
  auto fifo = [](const FilePath& at) {
    ::unlink(at.string().c_str());
    ASSERT_EQ(::mkfifo(at.string().c_str(), 0644), 0);
  };
  const Case cases[] = {
      {"for a fifo", false, [&](const FilePath& folder) { fifo(folder + "file"); }},
      {"for a link to a fifo", false,
       [&](const FilePath& folder) {
         fifo(folder + "pipe");
         ::unlink((folder + "file").string().c_str());
         ASSERT_EQ(::symlink("pipe", (folder + "file").string().c_str()), 0);
       }},
      {"behind a link, for a fifo", true, [&](const FilePath& folder) { fifo(folder + "file"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    FilePath target = folder.file("file", "old");
    if (c.throughLink) {
      target = folder.path() + "link";
      ASSERT_EQ(::symlink("file", target.string().c_str()), 0);
    }
    std::optional<platform::AtomicFileWriter> writer(std::in_place, target);
    writer->write("new");
    c.swap(folder.path());
    // What the swap made, less the hidden temporary.
    std::vector<std::string> swapped = entryNames(folder.path());
    std::erase_if(swapped, [](const std::string& name) { return name.starts_with("."); });
    try {
      writer->commit();
      ADD_FAILURE() << "committed";
    } catch (const FileError& error) {
      EXPECT_EQ(error.errorNumber(), FileError::kNotRegularFile);
      EXPECT_EQ(error.path(), target.string());
    }
    writer.reset();
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() + "file").string().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Nothing is left behind: the temporary is gone, and the names are those the swap made.
    EXPECT_EQ(entryNames(folder.path()), swapped);
  }
}

// The flush of a large file takes a while: a target swapped for a FIFO, or locked, while it runs
// is found by the check that follows it, just before the rename, and stays as it is.
std::function<void(const FilePath&)> duringFlush;

TEST(AtomicFileTest, ATargetChangedWhileTheTemporaryIsFlushedStays) {
  struct Case {
    const char* name;
    std::function<void(const FilePath&)> change;
    int reason;
    const char* left;  // what the target holds afterwards; null for a FIFO
  };
  const Case cases[] = {
      {"swapped for a fifo",
       [](const FilePath& target) {
         ::unlink(target.string().c_str());
         ASSERT_EQ(::mkfifo(target.string().c_str(), 0644), 0);
       },
       FileError::kNotRegularFile, nullptr},
      {"made read-only", [](const FilePath& target) { ASSERT_EQ(::chmod(target.string().c_str(), 0444), 0); },
       EACCES, "old"},
  };
  platform::setBeforeReplaceHookForTesting([](const FilePath& target) { duringFlush(target); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    const FilePath target = folder.file("file", "old");
    duringFlush = c.change;
    EXPECT_EQ(writeError(target, "new"), c.reason);
    struct stat info {};
    ASSERT_EQ(::lstat(target.string().c_str(), &info), 0);
    if (c.left == nullptr) {
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
    } else {
      EXPECT_EQ(target.read(), c.left);
    }
    EXPECT_EQ(entryNames(folder.path()), std::vector<std::string>{"file"});  // no temporary left
  }
  platform::setBeforeReplaceHookForTesting(nullptr);
}

TEST(AtomicFileTest, AVeryLongNameStillGetsATemporary) {
  TemporaryFolder folder;
  const FilePath target = folder.path() + std::string(250, 'n');
  writeFileAtomically(target, "long");
  EXPECT_EQ(target.read(), "long");
  EXPECT_EQ(entryNames(folder.path()).size(), 1u);
}

TEST(AtomicFileTest, AFileWithoutWritePermissionIsLeftAlone) {
  // A user's or a version-control system's lock, also for a user whom the system lets write it.
  TemporaryFolder folder;
  for (mode_t mode : {mode_t{0444}, mode_t{0400}, mode_t{0}}) {
    SCOPED_TRACE(mode);
    const FilePath target = folder.file("locked.txt", "old");
    ASSERT_EQ(::chmod(target.string().c_str(), mode), 0);
    EXPECT_EQ(writeError(target, "new"), EACCES);
    ASSERT_EQ(::chmod(target.string().c_str(), 0644), 0);
    EXPECT_EQ(target.read(), "old");
    EXPECT_EQ(entryNames(folder.path()), std::vector<std::string>{"locked.txt"});
  }
  try {
    const FilePath target = folder.file("locked.txt", "old");
    ASSERT_EQ(::chmod(target.string().c_str(), 0444), 0);
    writeFileAtomically(target, "new");
  } catch (const FileError& error) {
    EXPECT_EQ(error.description(), "Cannot write " + (folder.path() + "locked.txt").string() + ": Permission denied");
  }
}

TEST(AtomicFileTest, TemporariesOfInterruptedWritesAreRemovedAndThoseInUseKept) {
  TemporaryFolder folder;
  const FilePath target = folder.file("project.pbxproj", "old");
  // What writes killed before their rename left, and what looks alike but is not theirs.
  const FilePath abandoned = folder.file(".project.pbxproj.tmp.a1B2c3", "partial");
  const FilePath abandonedToo = folder.file(".project.pbxproj.tmp.ZZZZZZ", "");
  const FilePath otherTarget = folder.file(".other.pbxproj.tmp.a1B2c3", "partial");
  const FilePath otherLength = folder.file(".project.pbxproj.tmp.a1B2", "partial");
  // A write in progress in another process holds the lock on its temporary.
  const FilePath inUse = folder.file(".project.pbxproj.tmp.q9W8e7", "partial");
  const int held = ::open(inUse.string().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  writeFileAtomically(target, "new");
  EXPECT_EQ(target.read(), "new");
  EXPECT_EQ(entryNames(folder.path()),
            (std::vector<std::string>{".other.pbxproj.tmp.a1B2c3", ".project.pbxproj.tmp.a1B2",
                                      ".project.pbxproj.tmp.q9W8e7", "project.pbxproj"}));
  // Once that write has ended without its rename, the next write removes its temporary too.
  ::close(held);
  writeFileAtomically(target, "newer");
  EXPECT_EQ(entryNames(folder.path()),
            (std::vector<std::string>{".other.pbxproj.tmp.a1B2c3", ".project.pbxproj.tmp.a1B2", "project.pbxproj"}));
}

TEST(AtomicFileTest, SavesAtTheSameTimeAllSucceed) {
  // Each save removes the temporaries it takes for abandoned; one still on its way to the rename
  // must never look abandoned. A folder in memory keeps the saves quick, so that they overlap often.
  const bool inMemory = ::access("/dev/shm", W_OK) == 0;
  TemporaryFolder scratch = inMemory ? TemporaryFolder("/dev/shm") : TemporaryFolder();
  const FilePath target = scratch.path() + "project.pbxproj";
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&, writer] {
      for (int round = 0; round < 2000 && failures == 0; ++round) {
        try {
          writeFileAtomically(target, "writer " + std::to_string(writer));
        } catch (const FileError& error) {
          if (failures++ == 0) ADD_FAILURE() << error.description();
        }
      }
    });
  }
  for (auto& thread : writers) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(entryNames(scratch.path()), std::vector<std::string>{"project.pbxproj"});
}

}  // namespace

namespace {

int checkError(const FilePath& path) {
  try {
    platform::checkCanReplace(path);
  } catch (const FileError& error) {
    return error.errorNumber();
  }
  return 0;
}

// A save of several files checks each one before it writes the first: the check refuses what the
// replacement would refuse, and touches nothing.
TEST(AtomicFileTest, TheCheckBeforehandRefusesWhatTheReplacementWould) {
  TemporaryFolder folder;
  const FilePath plain = folder.file("plain.txt", "old");
  const FilePath locked = folder.file("locked.txt", "old");
  ASSERT_EQ(::chmod(locked.string().c_str(), 0444), 0);
  const FilePath pipe = folder.path() + "pipe";
  ASSERT_EQ(::mkfifo(pipe.string().c_str(), 0644), 0);
  const FilePath link = folder.path() + "link";
  ASSERT_EQ(::symlink("pipe", link.string().c_str()), 0);
  folder.file("sub/inside.txt", "inside");
  const std::pair<FilePath, int> cases[] = {
      {plain, 0},
      {folder.path() + "new.txt", 0},
      {folder.path() + "new/deeper/file.txt", 0},  // folders still to be made in a writable one
      {locked, EACCES},
      {folder.path() + "sub", EISDIR},
      {pipe, FileError::kNotRegularFile},
      {link, FileError::kNotRegularFile},
      {folder.path() + "plain.txt/below", ENOTDIR},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(checkError(path), reason);
    if (reason != 0 && reason != ENOTDIR) {
      EXPECT_EQ(writeError(path, "new"), reason);
    }
  }
  EXPECT_EQ(plain.read(), "old");
  EXPECT_EQ(entryNames(folder.path()), (std::vector<std::string>{"link", "locked.txt", "pipe", "plain.txt", "sub"}));

  // A folder the process cannot write into: closed to writing for its owner, and, since root writes
  // anywhere, the check runs as "nobody" when the test runs as root.
  const FilePath closed = folder.path() + "closed";
  const FilePath inside = folder.file("closed/inside.txt", "old");
  ASSERT_EQ(::chmod(folder.path().string().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(closed.string().c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(100);
    if (::access(closed.string().c_str(), X_OK) != 0) std::_Exit(101);  // cannot reach it
    std::_Exit(checkError(inside) == EACCES && checkError(closed + "new/file.txt") == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) >= 100) {
    std::cerr << "skipped: cannot check as another user here\n";
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ::chmod(closed.string().c_str(), 0755);
}

// A removal takes away only a regular file, or a link to one (the link, not the file), and only
// while the entry is the one checked.
TEST(AtomicFileTest, ARemovalTakesAwayOnlyTheFileItChecked) {
  TemporaryFolder folder;
  const FilePath plain = folder.file("plain.txt", "old");
  const FilePath pipe = folder.path() + "pipe";
  ASSERT_EQ(::mkfifo(pipe.string().c_str(), 0644), 0);
  const FilePath pipeLink = folder.path() + "pipe-link";
  ASSERT_EQ(::symlink("pipe", pipeLink.string().c_str()), 0);
  const FilePath fileLink = folder.path() + "file-link";
  ASSERT_EQ(::symlink("plain.txt", fileLink.string().c_str()), 0);
  const FilePath full = folder.path() + "full";
  folder.file("full/inside.txt", "inside");
  const std::pair<FilePath, int> refused[] = {
      {full, EISDIR},
      {pipe, FileError::kNotRegularFile},
      {pipeLink, FileError::kNotRegularFile},
  };
  for (const auto& [path, reason] : refused) {
    SCOPED_TRACE(path.string());
    try {
      platform::checkCanRemove(path);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& error) {
      EXPECT_EQ(error.kind(), FileError::Case::removeFailed);
      EXPECT_EQ(error.path(), path.string());
      EXPECT_EQ(error.errorNumber(), reason);
    }
  }
  EXPECT_FALSE(platform::checkCanRemove(folder.path() + "none"));

  // The link goes, the file it leads to stays.
  const auto link = platform::checkCanRemove(fileLink);
  ASSERT_TRUE(link);
  EXPECT_TRUE(platform::removeEntryIfSame(fileLink, *link));
  EXPECT_EQ(plain.read(), "old");

  // A file put in place of the one checked is not removed.
  const auto checked = platform::checkCanRemove(plain);
  ASSERT_TRUE(checked);
  writeFileAtomically(plain, "new");
  EXPECT_FALSE(platform::removeEntryIfSame(plain, *checked));
  EXPECT_EQ(plain.read(), "new");
  EXPECT_TRUE(platform::removeEntryIfSame(plain, *platform::checkCanRemove(plain)));
  EXPECT_EQ(entryNames(folder.path()), (std::vector<std::string>{"full", "pipe", "pipe-link"}));
}

}  // namespace
