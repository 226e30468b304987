#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Error.hpp"

namespace platform {

// What a finished child process left behind: how it ended and everything it wrote.
struct ProcessResult {
  // The status the process passed to exit; 0 when a signal ended it.
  int exitStatus = 0;
  // The signal that ended the process, when one did.
  std::optional<int> terminatingSignal;
  // Its standard output and standard error, interleaved as written, as raw bytes.
  std::string output;

  bool succeeded() const { return !terminatingSignal && exitStatus == 0; }
};

// A child process that could not be started, or whose end could not be awaited.
class ProcessError : public Error {
 public:
  enum class Case { startFailed, waitFailed };

  ProcessError(Case kind, std::string executable, int errorNumber);

  Case kind() const { return kind_; }
  const std::string& executable() const { return executable_; }
  int errorNumber() const { return errorNumber_; }

  std::string domain() const override { return "Platform.ProcessError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override;
  // The user can act on "cannot start /bin/zsh: No such file or directory".
  std::string localizedDescription() const override { return description(); }

 private:
  Case kind_;
  std::string executable_;
  int errorNumber_;
};

// Runs the program at an absolute path with the arguments (not counting the program's own name),
// in this process's working directory and environment. Its standard input is /dev/null, so it can
// never wait for an answer; its standard output and standard error go into one pipe, read until
// every writer has closed it. Then the process is awaited. Throws ProcessError when the program
// cannot be started.
ProcessResult runProcess(const std::string& executable, const std::vector<std::string>& arguments);

}  // namespace platform
