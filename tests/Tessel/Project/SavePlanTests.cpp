#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "Platform/FileDescriptor.hpp"
#include "Tessel/Project/ReadDocument.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace tessel {
namespace {

using platform::FileError;
using platform::FilePath;
using testing_support::TemporaryFolder;

// Sets or clears a file-system flag (immutable, append-only); false where the file system or the
// process cannot.
bool setFlag(const FilePath& path, int flag, bool on) {
  const platform::FileDescriptor descriptor(::open(path.string().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int flags = 0;
  if (!descriptor.valid() || ::ioctl(descriptor.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
  flags = on ? flags | flag : flags & ~flag;
  return ::ioctl(descriptor.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

// Root passes every permission check, so when the test runs as root each case runs as the account
// "nobody", in a child process since there is no way back. As an ordinary user, as on a
// developer's Mac, the case runs as that user.
int runUnprivileged(const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
      std::_Exit(100);
    }
    std::_Exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A save plans every step before it takes the first, and each step is refused at planning for what
// its own operation would run into: a folder it cannot write into (for a file to write or remove,
// or for a folder still to be made in it), or a file the system would not let go.
TEST(SavePlanTest, RefusesAtPlanningWhatTheSystemWouldRefuseAnUnprivilegedUser) {
  TemporaryFolder folder;
  ASSERT_EQ(::chmod(folder.path().string().c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;

  const FilePath closed = folder.folder("closed");
  folder.file("closed/Gone.xcscheme", "gone");
  ASSERT_EQ(::chmod(closed.string().c_str(), 0555), 0);
  // Open to everyone, but sticky: only the file's owner (here root) may take it away.
  const FilePath sticky = folder.folder("sticky");
  folder.file("sticky/Gone.xcscheme", "gone");
  ASSERT_EQ(::chmod(sticky.string().c_str(), 01777), 0);
  const FilePath open = folder.folder("open");
  const FilePath immutable = folder.file("open/Immutable.xcscheme", "gone");
  const FilePath appendOnly = folder.file("open/AppendOnly.xcscheme", "gone");
  const FilePath plain = folder.file("open/Gone.xcscheme", "gone");
  ASSERT_EQ(::chmod(open.string().c_str(), 0777), 0);
  // Cleared again however the test ends, so that the folder can be removed.
  struct Flags {
    FilePath immutable, appendOnly;
    bool set = setFlag(immutable, FS_IMMUTABLE_FL, true) & setFlag(appendOnly, FS_APPEND_FL, true);
    ~Flags() {
      setFlag(immutable, FS_IMMUTABLE_FL, false);
      setFlag(appendOnly, FS_APPEND_FL, false);
    }
  } flags{immutable, appendOnly};
  const bool flagged = flags.set;

  struct Case {
    const char* what;
    std::function<void(SavePlan&)> step;
    FileError::Case kind;
    int reason;  // 0: planned
    bool runs;
  };
  const Case cases[] = {
      {"a file to remove from a closed folder", [&](SavePlan& plan) { plan.remove(closed + "Gone.xcscheme"); },
       FileError::Case::removeFailed, EACCES, true},
      {"a folder to make in a closed folder", [&](SavePlan& plan) { plan.makeFolder(closed + "new/deeper"); },
       FileError::Case::createDirectoryFailed, EACCES, true},
      {"a file to write into a closed folder", [&](SavePlan& plan) { plan.write(closed + "New.xcscheme", "new"); },
       FileError::Case::writeFailed, EACCES, true},
      {"a file of another user to remove from a sticky folder",
       [&](SavePlan& plan) { plan.remove(sticky + "Gone.xcscheme"); }, FileError::Case::removeFailed, EPERM, root},
      {"an immutable file to remove", [&](SavePlan& plan) { plan.remove(immutable); }, FileError::Case::removeFailed,
       EPERM, flagged},
      {"an append-only file to remove", [&](SavePlan& plan) { plan.remove(appendOnly); },
       FileError::Case::removeFailed, EPERM, flagged},
      {"a file to remove from an open folder", [&](SavePlan& plan) { plan.remove(plain); },
       FileError::Case::removeFailed, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.runs) {
      std::cerr << "skipped here (needs root to set up, and a file system with flags): " << c.what << "\n";
      continue;
    }
    const int outcome = runUnprivileged([&] {
      try {
        SavePlan plan;
        c.step(plan);
        return 0;
      } catch (const FileError& error) {
        return error.kind() == c.kind ? (error.errorNumber() == EACCES ? 1 : error.errorNumber() == EPERM ? 2 : 3)
                                      : 4;
      }
    });
    ASSERT_NE(outcome, 100) << "cannot switch to nobody";
    EXPECT_EQ(outcome, c.reason == 0 ? 0 : c.reason == EACCES ? 1 : 2);
  }
  // Planning touches nothing.
  EXPECT_TRUE(plain.exists());
  EXPECT_TRUE((closed + "Gone.xcscheme").exists());
  EXPECT_FALSE((closed + "new").exists());
  ::chmod(closed.string().c_str(), 0755);
}

}  // namespace
}  // namespace tessel
