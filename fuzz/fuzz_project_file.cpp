#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"
#include "Platform/UnicodeText.hpp"
#include "Tessel/Errors/TesselWritingError.hpp"
#include "Tessel/Objects/Configuration/XCBuildConfiguration.hpp"
#include "Tessel/Objects/Files/PBXFileReference.hpp"
#include "Tessel/Objects/Files/PBXGroup.hpp"
#include "Tessel/Objects/Project/PBXProj.hpp"
#include "Tessel/Objects/Project/PBXProjEncoder.hpp"
#include "Tessel/Objects/Project/PBXProject.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Project/Xcode.hpp"

// The whole project file: bytes -> load -> write -> load -> write. Input that does not load is
// fine when it gives a typed error; a file the library wrote must load again and write back to the
// same bytes. Then the same with a few names and settings set through the API to texts cut from
// the input: a save may refuse only a text that holds a zero character or is not UTF-8, or the
// setting appended under a key its configuration holds already, and every save that succeeds must
// load again. Any other exception, crash, hang, leak or difference is a
// finding.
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

// Texts cut from the input: the last bytes say where each piece starts and how long it is, so the
// fuzzer steers them; the pieces hold whatever the input holds (zero characters, stray bytes).
std::vector<std::string> textsFrom(std::string_view bytes) {
  std::vector<std::string> texts;
  if (bytes.size() < 8) return texts;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[bytes.size() - 1 - i]); };
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t start = (at(2 * i) * 131u) % bytes.size();
    const std::size_t length = at(2 * i + 1) % 24;
    texts.emplace_back(bytes.substr(start, length));
  }
  return texts;
}

// What a project file can hold: any UTF-8 text without a zero character.
bool writable(const std::string& text) {
  return text.find('\0') == std::string::npos && platform::isValidUtf8(text);
}

// Sets the texts as a target's name, a group's name, a file's path and a build setting (key and
// value), appended; true when the document had somewhere to put them. `repeatedKey` tells whether
// the configuration held that key already.
bool setTexts(tessel::PBXProj& proj, const std::vector<std::string>& texts, bool& repeatedKey) {
  bool set = false;
  if (auto targets = proj.objects()->nativeTargets().objects(); !targets.empty()) {
    targets.front()->name = texts[0];
    set = true;
  }
  if (auto groups = proj.objects()->groups().objects(); !groups.empty()) {
    groups.back()->name = texts[1];
    set = true;
  }
  if (auto files = proj.objects()->fileReferences().objects(); !files.empty()) {
    files.front()->path = texts[2];
    set = true;
  }
  if (auto configurations = proj.objects()->buildConfigurations().objects(); !configurations.empty()) {
    auto& settings = configurations.front()->buildSettings;
    repeatedKey = std::any_of(settings.begin(), settings.end(), [&](const auto& entry) { return entry.first == texts[3]; });
    settings.emplace_back(texts[3], platform::PropertyList(texts[2]));
    set = true;
  }
  return set;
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

  const std::vector<std::string> texts = textsFrom(std::string_view(reinterpret_cast<const char*>(data), size));
  if (texts.empty()) return 0;
  std::string edited;
  bool repeatedKey = false;
  try {
    tessel::PBXProj proj(projectPath());  // the first write, which loads
    if (!setTexts(proj, texts, repeatedKey)) return 0;
    changedByRules = changedByTheFormatsRules(proj);
    edited = tessel::PBXProjEncoder().encode(proj);
  } catch (const tessel::TesselWritingError& error) {
    if (error.kind() == tessel::TesselWritingError::Case::duplicateKey) {
      // The file would hold the key twice, and a reload keep the last.
      if (!repeatedKey || error.key() != texts[3]) finding("a key given once was refused", first, error.description());
      return 0;
    }
    if (error.kind() != tessel::TesselWritingError::Case::invalidText) throw;
    bool anyUnwritable = false;
    for (const auto& text : texts) anyUnwritable |= !writable(text);
    if (!anyUnwritable) finding("a text that the file can hold was refused", first, error.description());
    return 0;
  }
  std::string reloaded;
  if (!loadAndWrite(edited, reloaded)) finding("the file written after setting texts does not load", edited, reloaded);
  if (reloaded != edited && !changedByRules) finding("the writes after setting texts differ", edited, reloaded);
  return 0;
}
