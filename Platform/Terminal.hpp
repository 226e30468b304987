#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text in a colour of the 256-colour palette: ESC "[38;5;" n "m", the text, ESC "[39m".
// An empty text, or colour 0, gives the text unchanged.
std::string colored(std::string_view text, int color);

// The text in bold: ESC "[1m", the text, ESC "[0m". An empty text stays empty.
std::string bold(std::string_view text);

// Writes the text and one line feed to the descriptor (standard output by default) in one write,
// unbuffered, so that lines reach the terminal, a pipe or a file in the order they were written,
// whatever else writes to the same descriptor. A write the system cuts short is continued.
// Failures are ignored: there is nowhere left to report them.
void writeLine(std::string_view text, int descriptor = 1);

}  // namespace platform
