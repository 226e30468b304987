/*
 * Checks the ANSI colour and bold wrappers, and checks that writeLine sends each text plus a line
 * feed to the descriptor it is given, read back through a pipe.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform/Terminal.hpp"

namespace platform {
namespace {

TEST(TerminalTest, StylesWrapTheWholeText) {
  EXPECT_EQ(colored("done", 34), "\x1b[38;5;34mdone\x1b[39m");
  EXPECT_EQ(colored("two\nlines", 220), "\x1b[38;5;220mtwo\nlines\x1b[39m");
  // Empty text and colour 0 get no escape codes at all.
  EXPECT_EQ(colored("", 34), "");
  EXPECT_EQ(colored("plain", 0), "plain");
  EXPECT_EQ(bold("loud"), "\x1b[1mloud\x1b[0m");
  EXPECT_EQ(bold(""), "");
  EXPECT_EQ(bold(colored("error", 1)), "\x1b[1m\x1b[38;5;1merror\x1b[39m\x1b[0m");
}

TEST(TerminalTest, WritesEachLineWithItsLineFeed) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  writeLine("first", ends[1]);
  writeLine("", ends[1]);
  writeLine("\u2705 last", ends[1]);
  ::close(ends[1]);
  std::string written;
  char buffer[256];
  for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) written.append(buffer, count);
  ::close(ends[0]);
  EXPECT_EQ(written, "first\n\n\u2705 last\n");
}

}  // namespace
}  // namespace platform
