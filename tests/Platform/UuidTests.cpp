/*
 * Checks that uuidString yields 36-character version 4 UUIDs in upper-case hex, and that
 * concurrent calls from several threads never repeat a value.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Uuid.hpp"

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

TEST(UuidTest, IsAVersionFourUuidInUpperCaseGroups) {
  for (int i = 0; i < 100; ++i) {
    const std::string text = platform::uuidString();
    SCOPED_TRACE(text);
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(text[k], '-');
      } else {
        EXPECT_TRUE(isUpperHex(text[k]));
      }
    }
    // Position 14 holds the version digit; position 19 holds the variant digit, which may only be
    // 8, 9, A or B.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
  }
}

TEST(UuidTest, ManyThreadsNeverRepeatAUuid) {
  std::mutex mutex;
  std::set<std::string> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::vector<std::string> mine;
      // Each thread fills its own list and takes the lock only to merge, so the 4 × 5000 = 20000
      // calls run concurrently; any repeat leaves the set below that count.
      for (int i = 0; i < 5000; ++i) mine.push_back(platform::uuidString());
      std::lock_guard lock(mutex);
      seen.insert(mine.begin(), mine.end());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(seen.size(), 20000u);
}

}  // namespace
