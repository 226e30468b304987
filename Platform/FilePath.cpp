#include "Platform/FilePath.hpp"

#include <cstring>

namespace platform {

FileError::FileError(Case kind, std::string path, int errorNumber)
    : kind_(kind), path_(std::move(path)), errorNumber_(errorNumber) {}

std::string FileError::description() const {
  const char* action = "";
  switch (kind_) {
    case Case::readFailed: action = "Cannot read "; break;
    case Case::writeFailed: action = "Cannot write "; break;
    case Case::removeFailed: action = "Cannot remove "; break;
    case Case::createDirectoryFailed: action = "Cannot create the folder "; break;
    case Case::listFailed: action = "Cannot list the folder "; break;
  }
  return action + path_ + ": " + std::strerror(errorNumber_);
}

FilePath::FilePath(std::string text) {
  text_.reserve(text.size());
  for (char c : text) {
    if (c == '/' && !text_.empty() && text_.back() == '/') continue;
    text_.push_back(c);
  }
  if (text_.size() > 1 && text_.back() == '/') text_.pop_back();
}

FilePath FilePath::operator+(const FilePath& other) const {
  if (other.isAbsolute() || text_.empty()) return other;
  if (other.empty()) return *this;
  FilePath joined;
  joined.text_ = text_ == "/" ? "/" + other.text_ : text_ + "/" + other.text_;
  return joined;
}

std::vector<std::string> FilePath::components() const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  if (isAbsolute()) {
    parts.emplace_back("/");
    start = 1;
  }
  while (start < text_.size()) {
    std::size_t end = text_.find('/', start);
    if (end == std::string::npos) end = text_.size();
    parts.emplace_back(text_.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

FilePath FilePath::fromComponents(const std::vector<std::string>& components) {
  std::string text;
  for (const auto& part : components) {
    if (!text.empty() && text != "/") text += '/';
    text += part;
  }
  return FilePath(text);
}

std::string FilePath::lastComponent() const {
  if (text_ == "/") return "/";
  auto slash = text_.rfind('/');
  return slash == std::string::npos ? text_ : text_.substr(slash + 1);
}

std::optional<std::string> FilePath::extension() const {
  std::string last = lastComponent();
  auto dot = last.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return last.substr(dot + 1);
}

std::string FilePath::lastComponentWithoutExtension() const {
  std::string last = lastComponent();
  auto dot = last.rfind('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

FilePath FilePath::parent() const {
  if (text_ == "/") return *this;
  auto slash = text_.rfind('/');
  if (slash == std::string::npos) return FilePath(".");
  if (slash == 0) return FilePath("/");
  return FilePath(text_.substr(0, slash));
}

}  // namespace platform
