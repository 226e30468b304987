#pragma once

#include <string>

#include "Platform/Error.hpp"

namespace outfitter {

// A file the command needs is there but cannot be used: a configuration settings file that is
// missing or cannot be located, or a property list in a form the reader does not take. The text
// names the file, so that the user knows which one to look at.
class UnreadableFileError final : public platform::Error {
 public:
  UnreadableFileError(std::string path, std::string reason) : path_(std::move(path)), reason_(std::move(reason)) {}

  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

  std::string domain() const override { return "Outfitter.UnreadableFileError"; }
  int code() const override { return 0; }
  // "Cannot read <path>: <reason>", as for the platform's file errors.
  std::string description() const override { return "Cannot read " + path_ + ": " + reason_; }
  std::string localizedDescription() const override { return description(); }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace outfitter
