#pragma once

// What the project-file tests share: the small fixture bundle, scratch folders, saving an edited
// copy of the fixture, and the failure a call reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"
#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Errors/PBXObjectError.hpp"

namespace tessel::testing_project_file {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline const fs::path kFixture = fs::path(TESSEL_SOURCE_DIR) / "tests/fixtures/Lanternfish.xcodeproj/project.pbxproj";

// A fresh folder for one test.
inline fs::path scratch(const std::string& name) {
  fs::path folder = fs::path(testing::TempDir()) / "project-file" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The text saved as <folder>/<bundle>/project.pbxproj.
inline platform::FilePath saved(const fs::path& folder, const std::string& text,
                                const std::string& bundle = "Lanternfish.xcodeproj") {
  fs::create_directories(folder / bundle);
  platform::FilePath path((folder / bundle / "project.pbxproj").string());
  path.write(text);
  return path;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What loading reports, as "Domain:code[:detail]".
template <class Call>
std::string failureOf(Call&& call) {
  try {
    call();
  } catch (const DecodingError& error) {
    return error.domain() + ":" + error.key();
  } catch (const PBXObjectError& error) {
    return error.domain() + ":" + std::to_string(error.code()) + ":" + error.reference() + error.element();
  } catch (const platform::Error& error) {
    return error.domain() + ":" + std::to_string(error.code());
  }
  return "no error";
}

}  // namespace tessel::testing_project_file
