#include "Outfitter/Configurators/VantrelOutfitter.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Outfitter/Configurators/Shell.hpp"
#include "Outfitter/CustomError.hpp"
#include "Outfitter/DownloadHost.hpp"
#include "Platform/Download.hpp"
#include "Platform/FileMove.hpp"
#include "Platform/ZipListing.hpp"

namespace outfitter {

namespace {

constexpr const char* kLocalArchivePath = "./VantrelSDK.framework.zip";
constexpr const char* kFrameworkFolder = "VantrelSDK.xcframework";
// More than any SDK needs, and small enough that a hostile archive cannot fill the disk.
constexpr std::uint64_t kMaximumUnpackedSize = std::uint64_t{2} << 30;
// Set only by the command's own tests, so that a download too slow can be shown failing in
// seconds: the seconds of the low-speed window in place of the minute users get. Not a setting.
constexpr const char* kTestLowSpeedWindowVariable = "OUTFITTER_TEST_LOW_SPEED_SECONDS";

platform::DownloadLimits downloadLimits() {
  platform::DownloadLimits limits;
  if (const char* setting = std::getenv(kTestLowSpeedWindowVariable)) {
    char* end = nullptr;
    const long seconds = std::strtol(setting, &end, 10);
    if (end != setting && *end == '\0' && seconds > 0) limits.lowSpeedSeconds = seconds;
  }
  return limits;
}

// The parts of a path, "." parts left out, with "\" taken as a separator too so that no reading of
// the name can step up; none for a path that is absolute or steps up with "..".
std::optional<std::vector<std::string_view>> partsBelow(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return std::nullopt;
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t separator = path.find_first_of("/\\");
    const std::string_view part = path.substr(0, separator);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
  }
  return parts;
}

std::string joined(const std::vector<std::string_view>& parts, std::size_t count) {
  std::string path;
  for (std::size_t index = 0; index < count; ++index) {
    if (index > 0) path += '/';
    path += parts[index];
  }
  return path;
}

// Whether every entry unpacks below the unpacking folder and stays there: no absolute name and no
// ".." in a name, no entry below a link (unzip would write through it), no link that is absolute
// or steps up (a link that only goes down cannot leave the folder it is in, however links chain),
// and no link in place of the framework folder itself.
bool unpacksInside(const std::vector<platform::ZipEntry>& entries) {
  std::vector<std::vector<std::string_view>> paths;
  std::set<std::string> links;
  for (const auto& entry : entries) {
    auto parts = partsBelow(entry.name);
    if (!parts || parts->empty()) return false;
    if (entry.isSymbolicLink) {
      if (*parts == std::vector<std::string_view>{kFrameworkFolder}) return false;
      const auto target = partsBelow(entry.linkTarget);
      if (!target || target->empty() || entry.linkTarget.find('\0') != std::string::npos) return false;
      links.insert(joined(*parts, parts->size()));
    }
    paths.push_back(std::move(*parts));
  }
  for (const auto& parts : paths) {
    for (std::size_t count = 1; count < parts.size(); ++count) {
      if (links.count(joined(parts, count)) != 0) return false;
    }
  }
  return true;
}

// Reads the archive's listing before anything is unpacked; an archive that cannot be read, would
// unpack to too much, or would place anything outside is refused.
bool isSafeToUnpack(const std::string& zipPath) {
  try {
    return unpacksInside(platform::readZipListing(platform::FilePath(zipPath), kMaximumUnpackedSize));
  } catch (const platform::ZipListingError&) {
    return false;
  }
}

// A fresh folder in the working directory for one unpacking, removed with what is left in it.
class UnpackFolder {
 public:
  UnpackFolder() {
    char pattern[] = ".VantrelSDK-unpack-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      throw platform::FileError(platform::FileError::Case::createDirectoryFailed, pattern, errno);
    }
    path_ = platform::FilePath(pattern);
  }
  ~UnpackFolder() {
    try {
      path_.remove();
    } catch (const platform::FileError&) {
      // A leftover hidden folder harms nothing; the step's own result matters more.
    }
  }
  UnpackFolder(const UnpackFolder&) = delete;
  UnpackFolder& operator=(const UnpackFolder&) = delete;

  const platform::FilePath& path() const { return path_; }

 private:
  platform::FilePath path_;
};

// Runs a command of the unpacking; a shell that cannot start means the archive cannot be used.
platform::ProcessResult unpackingCommand(const std::string& command) {
  try {
    return safeShell(command);
  } catch (const platform::ProcessError&) {
    throw CustomError::downloadedFileCorrupted();
  }
}

}  // namespace

platform::FilePath VantrelOutfitter::downloadFile() const {
  try {
    return platform::downloadToTemporaryFile(sdkArchiveAddress(), downloadLimits());
  } catch (const platform::DownloadError&) {
    throw CustomError::remoteFileNotFound();
  }
}

void VantrelOutfitter::unzip(const std::string& zipPath) const {
  if (!isSafeToUnpack(zipPath)) {
    unpackingCommand("rm " + zipPath);
    throw CustomError::downloadedFileCorrupted();
  }
  UnpackFolder folder;
  // Into a fresh folder, overwriting without a question, so the command can never wait for an
  // answer; the archive is removed whatever the unpacking gave.
  auto unpacked = unpackingCommand("unzip -q -o " + zipPath + " -d " + folder.path().string());
  auto removed = unpackingCommand("rm " + zipPath);
  if (!unpacked.succeeded() || !removed.succeeded()) throw CustomError::downloadedFileCorrupted();

  const platform::FilePath framework = folder.path() + kFrameworkFolder;
  if (!framework.isDirectory()) throw CustomError::downloadedFileCorrupted();
  const platform::FilePath installed(kFrameworkFolder);
  installed.remove();
  if (std::rename(framework.string().c_str(), installed.string().c_str()) != 0) {
    throw platform::FileError(platform::FileError::Case::writeFailed, installed.string(), errno);
  }
}

bool VantrelOutfitter::run() {
  const platform::FilePath downloaded = downloadFile();
  try {
    platform::moveFile(downloaded, kLocalArchivePath);
  } catch (...) {
    try {
      downloaded.remove();
    } catch (const platform::FileError&) {
      // The move's own error is the one to report.
    }
    throw;
  }
  unzip(kLocalArchivePath);

  tessel::Tessel project(projectPath());
  auto references = addFiles({File::xcframework(scriptsFolder())}, project);
  addFrameworksBuildPhase(references, project);
  return true;
}

}  // namespace outfitter
