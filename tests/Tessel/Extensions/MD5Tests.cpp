/*
 * Checks md5 against known digests of short texts and against the system's md5sum for random and
 * multibyte inputs, comparing lowercase hex strings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Tessel/Extensions/MD5.hpp"

namespace tessel {
namespace {

TEST(MD5Test, RFC1321Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(md5(text), digest);
  }
}

// Compares with the system's md5sum over the padding boundaries and random inputs.
TEST(MD5Test, MatchesMd5sum) {
  // A fixed seed keeps the random inputs the same on every run.
  std::mt19937 random(42);
  std::vector<std::string> inputs;
  // MD5 padding adds one byte plus an eight-byte length, so 55 bytes still fit one 64-byte block
  // while 56 spill into a second; 119 and 120 do the same at two blocks.
  for (std::size_t length : {55, 56, 63, 64, 65, 119, 120, 128, 1000}) {
    std::string text(length, '\0');
    for (auto& c : text) c = static_cast<char>(random());
    inputs.push_back(text);
  }
  inputs.push_back("caf\u00e9 \U0001F600");
  for (const auto& text : inputs) {
    SCOPED_TRACE(text.size());
    std::string path = testing::TempDir() + "md5-input";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // md5sum prints the 32 hex digits first; the zeroed 33rd byte ends the C string built from
    // them.
    char expected[33] = {};
    ASSERT_EQ(std::fread(expected, 1, 32, pipe), 32u);
    pclose(pipe);
    EXPECT_EQ(md5(text), std::string(expected));
  }
}

}  // namespace
}  // namespace tessel
