#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Process.hpp"
#include "Platform/ZipListing.hpp"
#include "tests/Platform/TemporaryFolder.hpp"
#include "tests/Platform/ZipBuilder.hpp"

namespace platform {
namespace {

using testing_support::zipArchive;
using testing_support::zipFile;
using testing_support::zipLink;

constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 40;

class ZipListingTest : public ::testing::Test {
 protected:
  ZipListingTest() {
    folder_.file("d/sub/numbers.txt", numbers());
    folder_.file("d/sub/a.txt", "hello\n");
    std::filesystem::create_symlink("sub/a.txt", (folder_.path() + "d/link").string());
  }

  static std::string numbers() {
    std::string text;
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
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"d/", "d/link", "d/sub/", "d/sub/a.txt", "d/sub/numbers.txt"}));
  }
}

TEST_F(ZipListingTest, RefusesWhatCannotBeListedSafely) {
  auto understated = zipFile("zeros", std::string(1 << 20, '\0'));
  understated.deflated = true;
  understated.listedSize = 100;
  auto cut = zipArchive({zipFile("a", "hello")});
  cut.erase(10, 5);
  struct Case {
    const char* name;
    std::string archive;
    std::uint64_t limit;
    ZipListingError::Case expected;
  };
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

}  // namespace
}  // namespace platform
