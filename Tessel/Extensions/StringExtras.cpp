/*
 * Small text helpers: wrapping text in double quotes, testing for that wrapping, and random
 * alphanumeric strings drawn from a per-thread generator.
 */
#include "Tessel/Extensions/StringExtras.hpp"

#include <random>

namespace tessel {

std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += text;
  result += '"';
  return result;
}

// A lone "\"" passes, since its front and back are the same character.
bool isQuoted(std::string_view text) { return !text.empty() && text.front() == '"' && text.back() == '"'; }

std::string randomString(std::size_t length) {
  static constexpr std::string_view kCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One generator per thread, seeded from the system's random device; the distribution draws
  // without modulo bias.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  // Both bounds are inclusive, so size minus one reaches all 62 characters; a length of zero
  // returns an empty string.
  std::uniform_int_distribution<std::size_t> pick(0, kCharacters.size() - 1);
  std::string result;
  result.reserve(length);
  for (std::size_t i = 0; i < length; ++i) result += kCharacters[pick(generator)];
  return result;
}

}  // namespace tessel
