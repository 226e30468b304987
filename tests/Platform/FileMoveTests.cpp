/*
 * Exercises moveFile: it replaces an existing target and removes the source, reports a missing
 * source as readFailed and a folder standing in the target's place as writeFailed with that path,
 * and works when source and target lie on different file systems.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/FileMove.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace platform {
namespace {

TEST(FileMoveTest, ReplacesTheTargetAndRemovesTheSource) {
  testing_support::TemporaryFolder folder;
  const FilePath from = folder.file("download", "new");
  const FilePath to = folder.file("archive.zip", "left over");
  moveFile(from, to);
  EXPECT_EQ(to.read(), "new");
  EXPECT_FALSE(from.exists());
}

TEST(FileMoveTest, FailuresNameTheSideThatFailed) {
  testing_support::TemporaryFolder folder;
  try {
    moveFile(folder.path() + "missing", folder.path() + "target");
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileError::Case::readFailed);
  }
  const FilePath from = folder.file("download", "new");
  const FilePath blocked = folder.file("target/inside", "a folder is in the way");
  try {
    // blocked.parent() is the non-empty folder target, so the move would have to put a file where
    // a folder with content is.
    moveFile(from, blocked.parent());
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileError::Case::writeFailed);
    EXPECT_EQ(error.path(), blocked.parent().string());
  }
  // A failed write must leave the source in place with its content.
  EXPECT_EQ(from.read(), "new");
}

TEST(FileMoveTest, MovesAcrossFileSystems) {
  // /dev/shm is a separate file system on most Linux systems; without one there is nothing to test.
  testing_support::TemporaryFolder folder;
  struct stat shared {};
  struct stat temporary {};
  // Skips unless /dev/shm exists, lies on a device other than the temporary folder's (st_dev
  // differs) and is writable.
  if (::stat("/dev/shm", &shared) != 0 || ::stat(folder.path().string().c_str(), &temporary) != 0 ||
      shared.st_dev == temporary.st_dev || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second file system";
  }
  std::string pattern = "/dev/shm/filemove-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern then holds the path of the created
  // folder.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const FilePath from = FilePath(pattern) + "download";
  from.write("across");
  const FilePath to = folder.path() + "archive.zip";
  moveFile(from, to);
  EXPECT_EQ(to.read(), "across");
  EXPECT_FALSE(from.exists());
  // Removes the folder made in /dev/shm, which lies outside the TemporaryFolder.
  FilePath(pattern).remove();
}

}  // namespace
}  // namespace platform
