#pragma once

// What the corpus tests share: the folder of real bundles named by TESSEL_CORPUS, the files in it,
// and the tally each test prints of how the library treated them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"
#include "Tessel/Errors/TesselError.hpp"

namespace corpus {

namespace fs = std::filesystem;

// The corpus folder, or an empty path when TESSEL_CORPUS is not set.
inline fs::path root() {
  const char* corpus = std::getenv("TESSEL_CORPUS");
  return corpus && *corpus ? fs::path(corpus) : fs::path();
}

// Every entry below the corpus folder that the predicate accepts, in path order.
inline std::vector<fs::path> find(const std::function<bool(const fs::directory_entry&)>& wanted) {
  std::vector<fs::path> found;
  const fs::path folder = root();
  if (folder.empty()) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (wanted(entry)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Regular files of that name.
inline std::vector<fs::path> filesNamed(const std::string& name) {
  return find([&](const fs::directory_entry& entry) { return entry.is_regular_file() && entry.path().filename() == name; });
}

inline std::string relative(const fs::path& path) { return fs::relative(path, root()).string(); }

inline std::string readFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The first line where two texts differ, for a readable failure.
inline std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string left, right;
  for (int line = 1;; ++line) {
    bool moreLeft = static_cast<bool>(std::getline(a, left));
    bool moreRight = static_cast<bool>(std::getline(b, right));
    if (!moreLeft && !moreRight) return "texts differ only in their final line feed";
    if (left != right || moreLeft != moreRight) {
      if (left.size() > 300) left = left.substr(0, 300) + "...";
      if (right.size() > 300) right = right.substr(0, 300) + "...";
      return "line " + std::to_string(line) + "\n  expected: " + left + "\n  written:  " + right;
    }
  }
}

// A project file the library refuses by design (README, "What the library does not do"): an object
// kind it does not model, or a project object without compatibilityVersion. Returns the reason, or
// nothing for any other failure.
inline std::optional<std::string> documentedProjectRefusal(const std::exception& error) {
  if (auto object = dynamic_cast<const tessel::PBXObjectError*>(&error)) {
    if (object->kind() == tessel::PBXObjectError::Case::unknownElement) {
      return "an object kind the library does not model";
    }
  }
  if (auto decoding = dynamic_cast<const tessel::DecodingError*>(&error)) {
    if (decoding->kind() == tessel::DecodingError::Case::keyNotFound && decoding->key() == "compatibilityVersion") {
      return "a project object without compatibilityVersion";
    }
  }
  return std::nullopt;
}

// Whether a bundle folder holds what the library takes for its project file: "project.pbxproj", or
// any entry whose name ends in ".pbxproj" after at least one other character.
inline bool holdsProjectFile(const fs::path& bundle) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(bundle, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.ends_with(".pbxproj")) return true;
  }
  return false;
}

// A bundle the library refuses to load by design: a folder without a project file, or a project
// file it refuses. Returns the reason, or nothing for any other failure.
inline std::optional<std::string> documentedBundleRefusal(const std::exception& error) {
  if (auto bundle = dynamic_cast<const tessel::TesselError*>(&error)) {
    if (bundle->kind() == tessel::TesselError::Case::pbxprojNotFound) return "a bundle folder without a project file";
  }
  return documentedProjectRefusal(error);
}

// How the files of one kind fared: identical, changed only by rules (counted per rule), refused
// (counted per reason). Printed at the end of each test so that a run on another corpus shows which
// rules it exercised.
class Tally {
 public:
  // The rules are printed in the order given, also those that changed no file.
  Tally(std::string kind, const std::vector<std::string>& rules) : kind_(std::move(kind)), order_(rules) {}

  void identical(const std::string& /*name*/) { ++identical_; }
  void changed(const std::string& name, const std::vector<std::string>& rules) {
    ++changed_;
    std::cout << "  changed: " << name << ":";
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (++rules_[rules[i]] == 1 && std::find(order_.begin(), order_.end(), rules[i]) == order_.end()) {
        order_.push_back(rules[i]);
      }
      std::cout << (i ? ", " : " ") << rules[i];
    }
    std::cout << "\n";
  }
  void refused(const std::string& name, const std::string& reason, const std::string& error) {
    ++refused_[reason];
    std::cout << "  refused: " << name << ": " << error << "\n";
  }

  std::size_t read() const { return identical_ + changed_; }
  // How many files a rule changed, and how many were refused for a reason.
  std::size_t changedBy(const std::string& rule) const {
    auto count = rules_.find(rule);
    return count == rules_.end() ? 0 : count->second;
  }
  std::size_t refusedFor(const std::string& reason) const {
    auto count = refused_.find(reason);
    return count == refused_.end() ? 0 : count->second;
  }
  std::size_t identicalCount() const { return identical_; }

  void print() const {
    std::size_t refused = 0;
    for (const auto& [reason, count] : refused_) refused += count;
    std::cout << kind_ << ": " << identical_ + changed_ + refused << " files: " << identical_ << " identical, "
              << changed_ << " changed only by rules, " << refused << " refused\n";
    for (const auto& rule : order_) {
      auto count = rules_.find(rule);
      std::cout << "  rule \"" << rule << "\": " << (count == rules_.end() ? 0 : count->second) << " files\n";
    }
    for (const auto& [reason, count] : refused_) std::cout << "  refused, " << reason << ": " << count << " files\n";
  }

 private:
  std::string kind_;
  std::vector<std::string> order_;
  std::size_t identical_ = 0, changed_ = 0;
  std::map<std::string, std::size_t> rules_;
  std::map<std::string, std::size_t> refused_;
};

}  // namespace corpus
