/*
 * Tests the small helpers the library builds on: order-keeping de-duplication, boolean spellings,
 * enumerateKeysAndObjects run serially and concurrently, quoting, and random alphanumeric strings.
 * The enumeration tests run under both options and share one rule set. An empty input calls
 * nothing and every pair is visited once. The error thrown is the one for the smallest key,
 * whatever the thread count. The stop flag keeps new work from starting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Parallel.hpp"
#include "Tessel/Extensions/ArrayExtras.hpp"
#include "Tessel/Extensions/BoolExtras.hpp"
#include "Tessel/Extensions/DictionaryExtras.hpp"
#include "Tessel/Extensions/StringExtras.hpp"

namespace {

using tessel::EnumerationOptions;

TEST(ArrayExtrasTest, UniquedKeepsTheFirstOccurrenceInOrder) {
  // Later duplicates are dropped: {3, 1, 3, 2, 1} keeps the first 3, 1 and 2, giving {3, 1, 2}.
  EXPECT_EQ(tessel::uniqued(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(tessel::uniqued(std::vector<int>{}).empty());
  EXPECT_EQ(tessel::uniqued(std::vector<std::string>{"$(inherited)", "-ObjC", "$(inherited)"}),
            (std::vector<std::string>{"$(inherited)", "-ObjC"}));
}

TEST(BoolExtrasTest, SpellsBooleans) {
  EXPECT_STREQ(tessel::xmlString(true), "YES");
  EXPECT_STREQ(tessel::xmlString(false), "NO");
  EXPECT_EQ(tessel::boolInt(true), 1u);
  EXPECT_EQ(tessel::boolInt(false), 0u);
}

// --- enumerateKeysAndObjects ---------------------------------------------------------------------

struct KeyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Pairs = std::vector<std::pair<std::string, int>>;

// Keys "k0000" ... in a shuffled order, as a document would give them.
Pairs shuffledPairs(int count) {
  Pairs pairs;
  for (int i = 0; i < count; ++i) {
    char key[16];
    // Pair i gets the key i * 7919 modulo count, zero-padded to four digits, and the value i; with
    // 5000 pairs, i = 1 gives "k2919".
    std::snprintf(key, sizeof key, "k%04d", (i * 7919) % count);
    pairs.emplace_back(key, i);
  }
  return pairs;
}

class EnumerationTest : public ::testing::TestWithParam<EnumerationOptions> {
 protected:
  // Puts the process-wide thread limit back to 0 after every test, since one test below changes
  // it.
  void TearDown() override { platform::setMaxThreads(0); }
};

TEST_P(EnumerationTest, AnEmptyDictionaryRunsNoBlock) {
  int calls = 0;
  tessel::enumerateKeysAndObjects(Pairs{}, GetParam(), [&](const std::string&, int, bool&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST_P(EnumerationTest, VisitsEveryPairOnce) {
  const Pairs pairs = shuffledPairs(5000);
  // One atomic counter per value, because concurrent blocks may count at the same time.
  std::vector<std::atomic<int>> visits(pairs.size());
  tessel::enumerateKeysAndObjects(pairs, GetParam(), [&](const std::string& key, int value, bool&) {
    EXPECT_EQ(key, pairs[static_cast<std::size_t>(value)].first);
    visits[static_cast<std::size_t>(value)].fetch_add(1);
  });
  for (const auto& count : visits) ASSERT_EQ(count.load(), 1);
}

TEST_P(EnumerationTest, ManyFailuresThrowTheOneOfTheSmallestKey) {
  const Pairs pairs = shuffledPairs(2000);
  const std::map<std::string, int> map(pairs.begin(), pairs.end());
  // Repeats each check under thread limits of 1 and 0, five times each, so a scheduling-dependent
  // answer has chances to show.
  for (std::size_t threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    platform::setMaxThreads(threads);
    for (int run = 0; run < 5; ++run) {
      // Every pair fails.
      try {
        tessel::enumerateKeysAndObjects(pairs, GetParam(), [](const std::string& key, int, bool&) {
          throw KeyError(key);
        });
        ADD_FAILURE() << "nothing thrown";
      } catch (const KeyError& error) {
        // i = 0 always yields "k0000", the smallest key, so when every block throws its error must
        // win.
        EXPECT_STREQ(error.what(), "k0000");
      }
      // Some pairs fail, in the middle of the keys.
      try {
        // A std::map input is already sorted; only keys from "k1234" upward ending in 4 fail, and
        // the smallest is expected.
        tessel::enumerateKeysAndObjects(map, GetParam(), [](const std::string& key, int, bool&) {
          if (key >= "k1234" && key.back() == '4') throw KeyError(key);
        });
        ADD_FAILURE() << "nothing thrown";
      } catch (const KeyError& error) {
        EXPECT_STREQ(error.what(), "k1234");
      }
    }
  }
}

TEST_P(EnumerationTest, TheStopFlagEndsTheEnumeration) {
  const Pairs pairs = shuffledPairs(20000);
  std::atomic<int> visited{0};
  tessel::enumerateKeysAndObjects(pairs, GetParam(), [&](const std::string&, int, bool& stop) {
    // fetch_add returns the count before this call, so the third call counted sets stop.
    if (visited.fetch_add(1) + 1 >= 3) stop = true;
  });
  if (GetParam() == EnumerationOptions::none) {
    EXPECT_EQ(visited.load(), 3);
  } else {
    // Pairs already running when the flag is set may finish; nothing new starts.
    EXPECT_LT(visited.load(), 20000);
  }
}

INSTANTIATE_TEST_SUITE_P(Options, EnumerationTest,
                         ::testing::Values(EnumerationOptions::none, EnumerationOptions::concurrent),
                         [](const auto& info) {
                           return info.param == EnumerationOptions::none ? "Serial" : "Concurrent";
                         });

// --- Strings -------------------------------------------------------------------------------------

TEST(StringExtrasTest, QuotesAndRecognisesQuotedTexts) {
  EXPECT_EQ(tessel::quoted("a b"), "\"a b\"");
  EXPECT_EQ(tessel::quoted("say \"hi\""), "\"say \"hi\"\"");  // nothing inside is escaped
  EXPECT_EQ(tessel::quoted(""), "\"\"");
  struct Case {
    const char* text;
    bool quoted;
  };
  // A lone quote counts as quoted, its one character both opening and closing; the empty text does
  // not.
  for (const Case& c : std::vector<Case>{{"\"", true}, {"", false}, {"\"\"", true}, {"\"a\"", true},
                                         {"\"a", false}, {"a\"", false}, {"a", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tessel::isQuoted(c.text), c.quoted);
  }
}

TEST(StringExtrasTest, RandomStringsDrawEvenlyFromTheSixtyTwoCharacters) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  EXPECT_EQ(tessel::randomString(0), "");
  const std::string eight = tessel::randomString(8);
  EXPECT_EQ(eight.size(), 8u);
  EXPECT_EQ(eight.find_first_not_of(alphabet), std::string::npos);

  // 62000 draws: every character about 1000 times (a standard deviation is about 31).
  const std::string many = tessel::randomString(62000);
  std::map<char, int> counts;
  for (char c : many) ++counts[c];
  ASSERT_EQ(counts.size(), 62u);
  for (const auto& [character, count] : counts) {
    EXPECT_NE(alphabet.find(character), std::string::npos);
    // The bounds lie about 6.5 standard deviations (200 / 31) from the expected 1000, so a fair
    // generator almost never fails them.
    EXPECT_GT(count, 800) << character;
    EXPECT_LT(count, 1200) << character;
  }
  EXPECT_NE(tessel::randomString(32), tessel::randomString(32));
}

}  // namespace
