/*
 * Runs small scripts through /bin/sh with runProcess and checks stdout and stderr merged in
 * writing order, the exit status or ending signal, verbatim arguments, an empty input, late and
 * large output, and a failed start that throws ProcessError and leaves no descriptor open.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "Platform/Process.hpp"
#include "tests/Platform/OpenDescriptors.hpp"

namespace platform {
namespace {

ProcessResult shell(const std::string& script, const std::vector<std::string>& extra = {}) {
  // The "sh" after the script becomes $0, so the extra arguments arrive as $1 onward and "$@"
  // lists exactly them.
  std::vector<std::string> arguments{"-c", script, "sh"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return runProcess("/bin/sh", arguments);
}

TEST(ProcessTest, CapturesBothStreamsInWritingOrderAndTheExitStatus) {
  const ProcessResult result = shell("echo out; echo err >&2; echo again; exit 7");
  EXPECT_EQ(result.output, "out\nerr\nagain\n");
  EXPECT_EQ(result.exitStatus, 7);
  EXPECT_FALSE(result.terminatingSignal);
  EXPECT_FALSE(result.succeeded());
  EXPECT_TRUE(shell("true").succeeded());
}

TEST(ProcessTest, PassesArgumentsVerbatimAndGivesNoInput) {
  EXPECT_EQ(shell("printf '%s|' \"$@\"", {"a b", "'c'", "$HOME", ""}).output, "a b|'c'|$HOME||");
  // A program that reads its input sees its end at once instead of waiting for an answer.
  EXPECT_EQ(shell("if read line; then echo got; else echo none; fi").output, "none\n");
}

TEST(ProcessTest, ReadsUntilEveryWriterIsDoneAndCopesWithLargeOutput) {
  // The background subshell keeps the output open after the shell itself exits, so "late" appears
  // only if reading waits for every writer to close it.
  EXPECT_EQ(shell("(sleep 0.2; echo late) & echo early").output, "early\nlate\n");
  // Three million bytes is far more than a pipe buffers, so the child can only finish if its
  // output is read while it runs.
  EXPECT_EQ(shell("head -c 3000000 /dev/zero").output.size(), 3000000u);
}

TEST(ProcessTest, ReportsTheSignalThatEndedTheProcess) {
  // $$ is the shell's own process, so the shell ends by SIGTERM rather than with an exit status.
  const ProcessResult result = shell("kill -TERM $$");
  ASSERT_TRUE(result.terminatingSignal);
  EXPECT_EQ(*result.terminatingSignal, SIGTERM);
  EXPECT_FALSE(result.succeeded());
}

TEST(ProcessTest, AProgramThatCannotStartThrows) {
  const std::size_t before = testing_support::openDescriptors();
  try {
    runProcess("/nonexistent/program", {});
    FAIL() << "no error";
  } catch (const ProcessError& error) {
    EXPECT_EQ(error.kind(), ProcessError::Case::startFailed);
    EXPECT_EQ(error.localizedDescription(), "Cannot start /nonexistent/program: No such file or directory");
  }
  // Neither end of the pipe stays open, after a failed start or a run.
  EXPECT_EQ(testing_support::openDescriptors(), before);
  EXPECT_TRUE(shell("true").succeeded());
  EXPECT_EQ(testing_support::openDescriptors(), before);
}

}  // namespace
}  // namespace platform
