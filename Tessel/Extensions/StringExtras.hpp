#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessel {

// The text between two double-quote characters; nothing inside is escaped.
std::string quoted(std::string_view text);

// True when the text begins with a double-quote character and ends with one (a lone `"` does both).
bool isQuoted(std::string_view text);

// `length` characters, each drawn uniformly from a-z, A-Z and 0-9.
std::string randomString(std::size_t length);

}  // namespace tessel
