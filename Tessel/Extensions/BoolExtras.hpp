#pragma once

namespace tessel {

// A Boolean as XML documents of Xcode spell it: "YES" or "NO".
constexpr const char* xmlString(bool value) { return value ? "YES" : "NO"; }

// A Boolean as an unsigned number: 1 or 0.
constexpr unsigned boolInt(bool value) { return value ? 1U : 0U; }

}  // namespace tessel
