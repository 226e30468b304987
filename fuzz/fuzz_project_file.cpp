#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Project/Xcode.hpp"

// The whole project file: bytes -> load -> write -> load -> write. Input that does not load is
// fine when it gives a typed error; a file the library wrote must load again and write back to the
// same bytes. Any other exception, crash, hang, leak or difference is a finding.
namespace {

// A bundle folder of this process's own, removed when the process ends.
// In memory when the system offers a memory file system, so that the runs do not wait on a disk.
struct Bundle {
  std::filesystem::path folder =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                  : std::filesystem::temp_directory_path()) /
      ("fuzz-project-file-" + std::to_string(::getpid()));
  platform::FilePath path;
  Bundle() {
    std::filesystem::create_directories(folder / "Fuzz.xcodeproj");
    path = platform::FilePath((folder / "Fuzz.xcodeproj" / "project.pbxproj").string());
  }
  ~Bundle() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const platform::FilePath& projectPath() {
  static const Bundle bundle;
  return bundle.path;
}

// Whether the format's own rules change the document on its first write in a way that the second
// write then changes again: a project-reference table without both of its keys is not written, and
// when no table is left the first write has an empty list that the second leaves out.
bool changedByTheFormatsRules(const tessel::PBXProj& proj) {
  for (const auto& project : proj.objects()->projects().objects()) {
    for (const auto& table : project->projectReferences) {
      if (!table.contains(tessel::Xcode::ProjectReference::productGroupKey) ||
          !table.contains(tessel::Xcode::ProjectReference::projectReferenceKey)) {
        return true;
      }
    }
  }
  return false;
}

// The bytes loaded as a bundle's project file and written to `text`; false when they do not load or
// write, with a typed error.
bool loadAndWrite(std::string_view bytes, std::string& text, bool* changedByRules = nullptr) {
  // Plainly written: the atomic replacement, with its flush to disk, is not what is tested here.
  std::ofstream(projectPath().string(), std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                                 static_cast<std::streamsize>(bytes.size()));
  try {
    tessel::PBXProj proj(projectPath());
    if (changedByRules) *changedByRules = changedByTheFormatsRules(proj);
    text = tessel::PBXProjEncoder().encode(proj);
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

[[noreturn]] void finding(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "finding: %s\n--- first write ---\n%s\n--- second write ---\n%s\n", what, first.c_str(),
               second.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string first;
  bool changedByRules = false;
  if (!loadAndWrite(std::string_view(reinterpret_cast<const char*>(data), size), first, &changedByRules)) return 0;
  std::string second;
  if (!loadAndWrite(first, second)) finding("the written file does not load or write", first, second);
  if (second != first && !changedByRules) finding("the two writes differ", first, second);
  return 0;
}
