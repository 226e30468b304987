/*
 * Wraps text in ANSI escape sequences and writes whole lines directly to a file descriptor through
 * write.
 */
#include "Platform/Terminal.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {

std::string colored(std::string_view text, int color) {
  if (text.empty() || color == 0) return std::string(text);
  std::string result = "\x1b[38;5;" + std::to_string(color) + "m";
  result.append(text);
  // Only the foreground colour is reset, so any bold or other attribute around the text stays in
  // effect.
  result.append("\x1b[39m");
  return result;
}

std::string bold(std::string_view text) {
  if (text.empty()) return std::string(text);
  std::string result = "\x1b[1m";
  result.append(text);
  result.append("\x1b[0m");
  return result;
}

void writeLine(std::string_view text, int descriptor) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t count = ::write(descriptor, line.data() + written, line.size() - written);
    if (count < 0) {
      // An interrupted write is retried; any other error abandons the rest of the line.
      if (errno == EINTR) continue;
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace platform
