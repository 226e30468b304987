#include "Tessel/Project/ReadDocument.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/AtomicFile.hpp"

namespace tessel {

bool fileHolds(const platform::FilePath& file, std::string_view bytes) {
  if (!file.exists() || file.isDirectory()) return false;
  try {
    return file.read() == bytes;
  } catch (const platform::FileError&) {
    // An unreadable file counts as different, and is replaced.
    return false;
  }
}

void SavePlan::write(const platform::FilePath& file, std::string rendered, const std::optional<ReadDocument>& read) {
  if (read && read->rendered == rendered) {
    if (needsWrite(file, read->bytes)) steps_.push_back(Step{Action::write, file, read->bytes});
  } else {
    write(file, std::move(rendered));
  }
}

void SavePlan::write(const platform::FilePath& file, std::string text) {
  if (needsWrite(file, text)) steps_.push_back(Step{Action::write, file, std::move(text)});
}

bool SavePlan::needsWrite(const platform::FilePath& file, std::string_view text) {
  checkFileCanBeWritten(file);
  if (fileHolds(file, text)) return false;
  platform::checkCanReplace(file);
  return true;
}

void SavePlan::remove(const platform::FilePath& file) {
  struct stat info {};
  if (::lstat(file.string().c_str(), &info) != 0 && errno == ENOENT) return;  // gone already
  if (::access(file.parent().string().c_str(), W_OK | X_OK) != 0) {
    throw platform::FileError(platform::FileError::Case::removeFailed, file.string(), errno);
  }
  steps_.push_back(Step{Action::remove, file, {}});
}

void SavePlan::makeFolder(const platform::FilePath& folder) {
  checkFolderCanBeMade(folder);
  steps_.push_back(Step{Action::makeFolder, folder, {}});
}

void SavePlan::commit() {
  for (const Step& step : steps_) {
    switch (step.action) {
      case Action::write:
        step.path.parent().createDirectories();
        step.path.write(step.text);
        break;
      case Action::remove: step.path.remove(); break;
      case Action::makeFolder: step.path.createDirectories(); break;
    }
  }
  steps_.clear();
}

std::vector<platform::FilePath> entriesOrNone(const platform::FilePath& folder) {
  try {
    return folder.children();
  } catch (const platform::FileError&) {
    return {};
  }
}

void checkFolderCanBeMade(const platform::FilePath& folder) {
  // The nearest path on the way up that exists decides: a folder has only folders above it.
  platform::FilePath path = folder;
  while (!path.exists()) {
    platform::FilePath up = path.parent();
    if (up == path) return;
    path = std::move(up);
  }
  if (!path.isDirectory()) {
    throw platform::FileError(platform::FileError::Case::createDirectoryFailed, path.string(), ENOTDIR);
  }
  // A folder still to be made is made in the nearest one that stands.
  if (path != folder && ::access(path.string().c_str(), W_OK | X_OK) != 0) {
    throw platform::FileError(platform::FileError::Case::createDirectoryFailed, folder.string(), errno);
  }
}

void checkFileCanBeWritten(const platform::FilePath& file) {
  if (file.isDirectory()) throw platform::FileError(platform::FileError::Case::writeFailed, file.string(), EISDIR);
  checkFolderCanBeMade(file.parent());
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace tessel
