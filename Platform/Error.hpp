#pragma once

#include <exception>
#include <string>

namespace platform {

// Base of every typed error of the system: an enumeration-like error with a domain (the
// enumeration's qualified name, e.g. "Tessel.PBXProjError"), a code (the case's position) and a
// fixed English description. `what()` gives the description.
class Error : public std::exception {
 public:
  ~Error() override = default;

  virtual std::string domain() const = 0;
  virtual int code() const = 0;
  virtual std::string description() const = 0;

  // The text a program shows a user for this error. Errors without a text of their own for users
  // get the generic sentence naming their domain and code; an error type that has one overrides it.
  virtual std::string localizedDescription() const;

  const char* what() const noexcept override;

 private:
  mutable std::string what_;
};

// The generic failure sentence for an error of a domain and code:
// "The operation couldn’t be completed. (<domain> error <code>.)"
std::string genericFailureText(const std::string& domain, int code);

// The text a program shows for any error it caught: a typed error's localized description, or the
// message of any other exception.
std::string localizedDescription(const std::exception& error);

}  // namespace platform
