#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/FilePath.hpp"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() : TemporaryFolder(std::filesystem::temp_directory_path().string()) {}
  // The same below another folder.
  explicit TemporaryFolder(const std::string& parent) {
    std::string pattern = (std::filesystem::path(parent) / "tessel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = platform::FilePath(pattern);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_.string(), ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const platform::FilePath& path() const { return path_; }

  // Makes a file below the folder (and the folders above it) with the given bytes.
  platform::FilePath file(std::string_view relative, std::string_view bytes = "") const {
    platform::FilePath path = path_ + relative;
    std::filesystem::create_directories(path.parent().string());
    std::ofstream(path.string(), std::ios::binary) << bytes;
    return path;
  }
  platform::FilePath folder(std::string_view relative) const {
    platform::FilePath path = path_ + relative;
    std::filesystem::create_directories(path.string());
    return path;
  }

 private:
  platform::FilePath path_;
};

// Sets an environment variable for the life of the object, then restores the old value.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old, hadOld_ = true;
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (hadOld_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace testing_support
