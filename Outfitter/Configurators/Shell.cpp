/*
 * Runs command lines through zsh and turns a failed run into an error. runShellCommand passes the
 * command to safeShell and throws a ShellCommandError holding the command and its result. That
 * error's description reports how the run ended and at most the last five lines of output.
 */
#include "Outfitter/Configurators/Shell.hpp"

#include <string_view>
#include <vector>

namespace outfitter {

namespace {

constexpr std::size_t kShownOutputLines = 5;

// The last lines of a text, without its final line break.
std::string lastLines(std::string_view text, std::size_t count) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::size_t start = text.size();
  // Walks back from the end, counting line breaks; the break happens before the decrement, so
  // start stays just after the count-th break. For example, "a\nb\nc" with count 2 gives "b\nc",
  // and a text with fewer lines comes back whole.
  for (std::size_t seen = 0; start > 0; --start) {
    if (text[start - 1] == '\n' && ++seen == count) break;
  }
  return std::string(text.substr(start));
}

}  // namespace

platform::ProcessResult safeShell(const std::string& command) { return platform::runProcess("/bin/zsh", {"-c", command}); }

ShellCommandError::ShellCommandError(std::string command, platform::ProcessResult result)
    : command_(std::move(command)), result_(std::move(result)) {}

std::string ShellCommandError::description() const {
  std::string text = "The command \"" + command_ + "\" ";
  // A run ended by a signal reports the signal instead of its exit status.
  if (result_.terminatingSignal) {
    text += "was stopped by signal " + std::to_string(*result_.terminatingSignal) + ".";
  } else {
    text += "ended with exit status " + std::to_string(result_.exitStatus) + ".";
  }
  std::string output = lastLines(result_.output, kShownOutputLines);
  if (!output.empty()) text += " Its last output:\n" + output;
  return text;
}

void runShellCommand(const std::string& command) {
  platform::ProcessResult result = safeShell(command);
  if (!result.succeeded()) throw ShellCommandError(command, std::move(result));
}

}  // namespace outfitter
