#include "Outfitter/Configurators/VantrelOutfitter.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Outfitter/Configurators/Shell.hpp"
#include "Outfitter/CustomError.hpp"
#include "Outfitter/DownloadHost.hpp"
#include "Platform/Download.hpp"
#include "Platform/FileMove.hpp"

namespace outfitter {

namespace {

constexpr const char* kLocalArchivePath = "./VantrelSDK.framework.zip";
constexpr const char* kFrameworkFolder = "VantrelSDK.xcframework";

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
    return platform::downloadToTemporaryFile(sdkArchiveAddress());
  } catch (const platform::DownloadError&) {
    throw CustomError::remoteFileNotFound();
  }
}

void VantrelOutfitter::unzip(const std::string& zipPath) const {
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
