/*
 * Tests readZipListing on archives written by the system zip tool and on archives built byte by
 * byte with zipArchive. The fixture fills a temporary folder with "d", which holds two files and a
 * symbolic link. zipped() runs zip through /bin/sh inside that folder, and written() stores given
 * bytes as made.zip. Each test expects either a list of entries or a ZipListingError of a given
 * kind. The tests also check that no descriptor stays open and that running out of memory is
 * reported as an unreadable archive.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Process.hpp"
#include "Platform/ZipListing.hpp"
#include "tests/Platform/OpenDescriptors.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Platform/ZipBuilder.hpp"

namespace platform {
namespace {

using testing_support::zipArchive;
using testing_support::zipFile;
using testing_support::zipLink;

// 2^40 bytes, a limit that no archive here comes near.
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 40;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ZipListingTest : public ::testing::Test {
 protected:
  ZipListingTest() {
    folder_.file("d/sub/numbers.txt", numbers());
    folder_.file("d/sub/a.txt", "hello\n");
    std::filesystem::create_symlink("sub/a.txt", (folder_.path() + "d/link").string());
  }

  static std::string numbers() {
    std::string text;
    // The numbers 0 to 1999, one per line, give a file whose size is fixed and is checked against
    // the listed size.
    for (int i = 0; i < 2000; ++i) text += std::to_string(i) + "\n";
    return text;
  }

  // The archive the zip tool writes for the folder "d" with the options given, into a file or, with
  // the sizes after each entry's data, into a pipe.
  FilePath zipped(const std::string& options, const std::string& name, bool toPipe = false) const {
    const FilePath archive = folder_.path() + name;
    const std::string output = toPipe ? "- d | cat > '" + archive.string() + "'" : "'" + archive.string() + "' d";
    const auto result =
        runProcess("/bin/sh", {"-c", "cd '" + folder_.path().string() + "' && zip -q " + options + " " + output});
    if (!result.succeeded()) throw std::runtime_error("zip failed: " + result.output);
    return archive;
  }
  FilePath written(const std::string& bytes) const { return folder_.file("made.zip", bytes); }

  testing_support::TemporaryFolder folder_;
};

TEST_F(ZipListingTest, ListsWhatTheZipToolWrote) {
  // "-y" keeps the link as a link (which the tool cannot write to a pipe).
  for (const std::string options : {"-r", "-r -y"}) {
    SCOPED_TRACE(options);
    // Without -y the tool follows the link, so in the piped archive d/link is an ordinary entry
    // with an empty target.
    const bool toPipe = options == "-r";
    const auto entries = readZipListing(zipped(options, "tool.zip", toPipe), kNoLimit);
    std::vector<std::string> names;
    for (const auto& entry : entries) {
      names.push_back(entry.name);
      if (entry.name == "d/sub/numbers.txt") {
        EXPECT_EQ(entry.size, numbers().size());
      }
      if (entry.name == "d/link") {
        EXPECT_EQ(entry.isSymbolicLink, !toPipe);
        EXPECT_EQ(entry.linkTarget, toPipe ? "" : "sub/a.txt");
      }
    }
    // Sorted so that the check does not depend on the order in which entries are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"d/", "d/link", "d/sub/", "d/sub/a.txt", "d/sub/numbers.txt"}));
  }
}

TEST_F(ZipListingTest, RefusesWhatCannotBeListedSafely) {
  auto understated = zipFile("zeros", std::string(1 << 20, '\0'));
  understated.deflated = true;
  understated.listedSize = 100;
  auto cut = zipArchive({zipFile("a", "hello")});
  // Removes five bytes from inside the first local header, so the offsets stored after it no
  // longer match the bytes.
  cut.erase(10, 5);
  struct Case {
    const char* name;
    std::string archive;
    std::uint64_t limit;
    ZipListingError::Case expected;
  };
  // The two items come to 5 + 1 = 6 bytes: the file's data plus the link's target. A limit of 5 is
  // therefore exceeded, while the limit of 6 used below is not.
  const Case cases[] = {
      {"not an archive", "<html>An error page</html>", kNoLimit, ZipListingError::Case::malformed},
      {"empty file", "", kNoLimit, ZipListingError::Case::malformed},
      {"bytes cut out", cut, kNoLimit, ZipListingError::Case::malformed},
      {"data beyond its listed size", zipArchive({understated}), kNoLimit, ZipListingError::Case::malformed},
      {"over the limit", zipArchive({zipFile("a", "12345"), zipLink("b", "a")}), 5, ZipListingError::Case::tooLarge},
      {"encrypted", zipped("-r -P secret", "encrypted.zip").read(), kNoLimit, ZipListingError::Case::unsupported},
      {"bzip2", zipped("-r -Z bzip2", "bzip2.zip").read(), kNoLimit, ZipListingError::Case::unsupported},
  };
  for (const auto& [name, archive, limit, expected] : cases) {
    SCOPED_TRACE(name);
    try {
      readZipListing(written(archive), limit);
      ADD_FAILURE() << "no error";
    } catch (const ZipListingError& error) {
      EXPECT_EQ(error.kind(), expected) << error.description();
    }
  }
  // At the limit exactly is within it.
  EXPECT_EQ(readZipListing(written(zipArchive({zipFile("a", "12345"), zipLink("b", "a")})), 6).size(), 2u);
}

TEST_F(ZipListingTest, RefusesWhatIsNoRegularFileWithoutWaitingOrKeepingItOpen) {
  const FilePath pipe = folder_.path() + "pipe";
  ASSERT_EQ(::mkfifo(pipe.string().c_str(), 0600), 0);
  // A folder can be rejected at once. A FIFO is the harder case, because opening one for reading
  // normally blocks until a writer appears.
  for (const FilePath& path : {folder_.path() + "d", pipe}) {
    SCOPED_TRACE(path.string());
    const std::size_t before = testing_support::openDescriptors();
    // Run on another thread so that a listing stuck on the FIFO shows up as a timeout rather than
    // hanging the test.
    auto listing = std::async(std::launch::async, [&path] {
      try {
        readZipListing(path, kNoLimit);
        return std::string("listed");
      } catch (const ZipListingError& error) {
        return error.description();
      }
    });
    if (listing.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Opened for writing, the pipe lets a reader that waits for a writer go on.
      ::close(::open(pipe.string().c_str(), O_WRONLY | O_NONBLOCK));
      ADD_FAILURE() << "the listing waited for a writer";
    }
    EXPECT_THAT(listing.get(), ::testing::HasSubstr("not a regular file"));
    // Compared only after get(), so the listing has finished and closed whatever it opened.
    EXPECT_EQ(testing_support::openDescriptors(), before);
  }
}

// Lists the archive with 256 MiB of address space left to the process: 0 when that fails as an
// unreadable archive, another number for any other way out.
int listWithLittleAddressSpace(const FilePath& archive) {
  // The first field of statm is the process's current size in pages. The cap is that size plus 256
  // MiB, so a 1 GiB directory cannot be held in memory.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
  const rlimit space{limit, limit};
  // Each way out returns its own code, which becomes the child's exit status: 3 when the cap
  // cannot be set, 2 when listing succeeded, 4 for another error kind, and 1 for any other
  // exception.
  if (::setrlimit(RLIMIT_AS, &space) != 0) return 3;
  try {
    readZipListing(archive, kNoLimit);
    return 2;
  } catch (const ZipListingError& error) {
    return error.kind() == ZipListingError::Case::unreadable ? 0 : 4;
  } catch (...) {
    return 1;
  }
}

TEST_F(ZipListingTest, MemoryRunningOutIsAnArchiveThatCannotBeRead) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer reserves more address space than the limit this sets";
  // A central directory of 1 GiB (a sparse file), to be read with far less address space left.
  constexpr off_t kDirectorySize = off_t{1} << 30;
  std::string end;
  // The end-of-central-directory record is 22 bytes: its signature, a zero word for the disk
  // numbers, a zero word for the entry counts, a directory size of 1 GiB, an offset of 0, and then
  // a zero comment length.
  for (const std::uint32_t value : {0x06054b50u, 0u, 0u, static_cast<std::uint32_t>(kDirectorySize), 0u}) {
    for (int shift = 0; shift < 32; shift += 8) end += static_cast<char>((value >> shift) & 0xFF);
  }
  end += std::string(2, '\0');
  const FilePath archive = folder_.path() + "huge.zip";
  {
    // Creates the file empty; the stream closes at the end of this block, before truncate grows
    // it.
    std::ofstream(archive.string(), std::ios::binary);
  }
  ASSERT_EQ(::truncate(archive.string().c_str(), kDirectorySize), 0);
  std::ofstream(archive.string(), std::ios::binary | std::ios::app) << end;

  // The child starts by re-running the test binary, so the address-space cap it sets never reaches
  // this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit turns the code straight into the exit status, without running destructors or exit
  // handlers in the child.
  EXPECT_EXIT(std::_Exit(listWithLittleAddressSpace(archive)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
