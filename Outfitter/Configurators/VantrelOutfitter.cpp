#include "Outfitter/Configurators/VantrelOutfitter.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "Outfitter/Configurators/Shell.hpp"
#include "Outfitter/CustomError.hpp"
#include "Outfitter/DownloadHost.hpp"
#include "Platform/Download.hpp"
#include "Platform/FileMove.hpp"
#include "Platform/FolderLock.hpp"
#include "Platform/Terminal.hpp"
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

constexpr const char* kUnpackFolderPrefix = ".VantrelSDK-unpack-";

// A fresh folder in the working directory for one installation: the download is made in it and
// the archive unpacked into it; removed with what is left in it.
class UnpackFolder {
 public:
  UnpackFolder() {
    std::string pattern = std::string(kUnpackFolderPrefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw platform::FileError(platform::FileError::Case::createDirectoryFailed, pattern, errno);
    }
    path_ = platform::FilePath(pattern);
  }
  ~UnpackFolder() {
    try {
      path_.remove();
    } catch (const platform::FileError&) {
      // The next run removes it; the step's own result matters more.
    }
  }
  UnpackFolder(const UnpackFolder&) = delete;
  UnpackFolder& operator=(const UnpackFolder&) = delete;

  const platform::FilePath& path() const { return path_; }

 private:
  platform::FilePath path_;
};

// What runs that were stopped left behind: their unpacking folders (a whole SDK each, and hidden,
// so a customer may commit one without knowing), and the archive of a run stopped while it
// unpacked. Called only under the working directory's lock, which every run holds while it uses
// them.
void removeWhatStoppedRunsLeft() {
  std::vector<platform::FilePath> entries;
  try {
    entries = platform::FilePath(".").children();
  } catch (const platform::FileError&) {
    return;  // The step's own use of the folder reports that better.
  }
  const std::string archive = platform::FilePath(kLocalArchivePath).lastComponent();
  for (const auto& entry : entries) {
    const std::string name = entry.lastComponent();
    if (!name.starts_with(kUnpackFolderPrefix) && name != archive) continue;
    try {
      entry.remove();
    } catch (const platform::FileError&) {
      // What cannot be removed now harms nothing more than before.
    }
  }
}

bool isSameFolder(const std::string& first, const std::string& second) {
  struct stat one {}, other {};
  return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

// The working directory's lock. Two runs from one scripts folder (two projects set up at once)
// would otherwise download, unpack and replace the framework over each other. Every run takes its
// project's lock first, for the whole run, and this one only inside it, so two runs cannot each
// hold what the other waits for. A working directory that is the project bundle itself is under
// the project's lock already (a second lock of its own would wait for that one for ever).
class WorkingDirectoryLock {
 public:
  explicit WorkingDirectoryLock(const std::string& projectPath) {
    if (isSameFolder(".", projectPath)) return;
    lock_.emplace(".", [] {
      std::error_code error;
      const std::filesystem::path here = std::filesystem::current_path(error);
      platform::writeLine("Another run of outfitter is installing the SDK in " + (error ? std::string(".") : here.string()) +
                              "; waiting for it to finish.",
                          2);
    });
  }

  // Whether no other run can be using the folder's unpacking folders now.
  bool held() const { return lock_ && lock_->held(); }

 private:
  std::optional<platform::FolderLock> lock_;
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

platform::FilePath VantrelOutfitter::downloadFile(const platform::FilePath& folder) const {
  try {
    return platform::downloadToTemporaryFile(sdkArchiveAddress(), downloadLimits(), folder);
  } catch (const platform::DownloadError&) {
    throw CustomError::remoteFileNotFound();
  }
}

void VantrelOutfitter::unzip(const std::string& zipPath, const platform::FilePath& folder) const {
  if (!isSafeToUnpack(zipPath)) {
    unpackingCommand("rm " + zipPath);
    throw CustomError::downloadedFileCorrupted();
  }
  // Overwriting without a question, so the command can never wait for an answer; and with the
  // names of the entries' headers only (-UU), which the listing judged: a Unicode path field would
  // make unzip write another name. The archive is removed whatever the unpacking gave.
  auto unpacked = unpackingCommand("unzip -q -o -UU " + zipPath + " -d " + folder.string());
  auto removed = unpackingCommand("rm " + zipPath);
  if (!unpacked.succeeded() || !removed.succeeded()) throw CustomError::downloadedFileCorrupted();

  const platform::FilePath framework = folder + kFrameworkFolder;
  if (!framework.isDirectory()) throw CustomError::downloadedFileCorrupted();
  const platform::FilePath installed(kFrameworkFolder);
  installed.remove();
  if (std::rename(framework.string().c_str(), installed.string().c_str()) != 0) {
    throw platform::FileError(platform::FileError::Case::writeFailed, installed.string(), errno);
  }
}

void VantrelOutfitter::install() const {
  const WorkingDirectoryLock lock(projectPath());
  if (lock.held()) removeWhatStoppedRunsLeft();
  // The download is made in the unpacking folder, so that a run stopped while it downloads leaves
  // the partial file where the next run's clean-up finds it.
  const UnpackFolder folder;
  const platform::FilePath downloaded = downloadFile(folder.path());
  platform::moveFile(downloaded, kLocalArchivePath);
  unzip(kLocalArchivePath, folder.path());
}

bool VantrelOutfitter::run() {
  // Before the download: the framework would land in this folder, and the reference made to it
  // would be kept by every later run from the right folder.
  requireScriptsFolder();
  install();

  tessel::Tessel project(projectPath());
  // One VantrelSDK.xcframework in the app: the developer may have dragged it in already, as the
  // suggestion for a failed download advises.
  addFrameworkFiles({File::xcframework(scriptsFolder())}, project);
  return true;
}

}  // namespace outfitter
