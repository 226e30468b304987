/*
 * Checks that parallelFor calls its body once per index under any thread limit, that
 * parallelForChunks stays on the calling thread for small counts or a limit of one, and that an
 * exception from the body reaches the caller. The thread limit is shared by the whole process, so
 * the fixture resets it after every test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Parallel.hpp"

namespace {

class ParallelTest : public ::testing::Test {
 protected:
  // Sets the limit back to 0 after each test so a limit set inside one test does not carry into
  // the next.
  void TearDown() override { platform::setMaxThreads(0); }
};

TEST_F(ParallelTest, EveryIndexRunsOnceWithAnyNumberOfThreads) {
  constexpr std::size_t kCount = 100000;
  std::vector<std::uint64_t> results;
  // The same loop runs with limits 1, 4 and 0, and the three sums of the squares of 0 to 99999,
  // 333328333350000 each, must agree.
  for (std::size_t threads : {1u, 4u, 0u}) {
    SCOPED_TRACE(threads);
    platform::setMaxThreads(threads);
    // Each index counts its calls atomically, so a second call for any index, even from another
    // thread, shows up as a count of 2.
    std::vector<std::atomic<int>> visits(kCount);
    std::vector<std::uint64_t> squares(kCount);
    platform::parallelFor(kCount, [&](std::size_t i) {
      visits[i].fetch_add(1);
      squares[i] = static_cast<std::uint64_t>(i) * i;
    });
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(visits[i].load(), 1) << i;
    std::uint64_t sum = 0;
    for (auto value : squares) sum += value;
    results.push_back(sum);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

TEST_F(ParallelTest, RunsOnTheCallingThreadWhenSmallOrLimitedToOne) {
  const auto caller = std::this_thread::get_id();
  auto threadsUsed = [](std::size_t count, std::size_t serialBelow) {
    std::mutex mutex;
    std::set<std::thread::id> ids;
    platform::parallelForChunks(
        count,
        [&](std::size_t begin, std::size_t end) {
          std::lock_guard lock(mutex);
          ids.insert(std::this_thread::get_id());
          (void)begin;
          (void)end;
        },
        serialBelow);
    return ids;
  };
  EXPECT_EQ(threadsUsed(100, 1000), std::set<std::thread::id>{caller});
  platform::setMaxThreads(1);
  EXPECT_EQ(platform::maxThreads(), 1u);
  EXPECT_EQ(threadsUsed(100000, 0), std::set<std::thread::id>{caller});
  EXPECT_TRUE(threadsUsed(0, 0).empty());
}

TEST_F(ParallelTest, AnExceptionOfTheBodyReachesTheCaller) {
  for (std::size_t threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    platform::setMaxThreads(threads);
    EXPECT_THROW(platform::parallelFor(10000,
                                       [](std::size_t i) {
                                         if (i == 5000) throw std::runtime_error("index 5000");
                                       }),
                 std::runtime_error);
  }
}

}  // namespace
