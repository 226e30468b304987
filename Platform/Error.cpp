/*
 * Default texts for typed errors: the generic sentence built from domain and code, a what() that
 * builds the description once and caches it, and a lookup that prefers a typed error's localized
 * text.
 */
#include "Platform/Error.hpp"

namespace platform {

std::string Error::localizedDescription() const { return genericFailureText(domain(), code()); }

const char* Error::what() const noexcept {
  try {
    if (what_.empty()) what_ = description();
    return what_.c_str();
  } catch (...) {
    return "error";
  }
}

std::string genericFailureText(const std::string& domain, int code) {
  // U+2019 as the apostrophe, as the platform's own sentence has it.
  return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

std::string localizedDescription(const std::exception& error) {
  if (auto typed = dynamic_cast<const Error*>(&error)) return typed->localizedDescription();
  return error.what();
}

}  // namespace platform
