#pragma once

#include <string>

namespace platform {

// A fresh random (version 4) UUID as 36 upper-case characters in the groups 8-4-4-4-12, e.g.
// "3F2504E0-4F89-41D3-9A0C-0305E82C3301". Safe to call from any thread.
std::string uuidString();

}  // namespace platform
