#pragma once

#include <string>

#include "Platform/Error.hpp"
#include "Platform/Process.hpp"

namespace outfitter {

// Runs a command line through "/bin/zsh -c" in the working directory, with no input, and returns
// how it ended with its combined output. Throws platform::ProcessError when the shell cannot start.
platform::ProcessResult safeShell(const std::string& command);

// A shell command that ran and failed: the command line, how it ended, and the end of its output.
class ShellCommandError final : public platform::Error {
 public:
  ShellCommandError(std::string command, platform::ProcessResult result);

  const std::string& command() const { return command_; }
  const platform::ProcessResult& result() const { return result_; }

  std::string domain() const override { return "Outfitter.ShellCommandError"; }
  int code() const override { return 0; }
  // `The command "<command>" ended with exit status <n>.` (or "was stopped by signal <n>"), then
  // its last lines of output, if it wrote any.
  std::string description() const override;
  std::string localizedDescription() const override { return description(); }

 private:
  std::string command_;
  platform::ProcessResult result_;
};

// Runs the command with safeShell; throws ShellCommandError when it does not exit with status 0.
void runShellCommand(const std::string& command);

}  // namespace outfitter
