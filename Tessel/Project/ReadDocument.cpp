#include "Tessel/Project/ReadDocument.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/AtomicFile.hpp"
#include "Platform/UnicodeText.hpp"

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
  noteDocumentFile(file);
  if (fileHolds(file, text)) return false;
  platform::checkCanReplace(file);
  return true;
}

void SavePlan::noteDocumentFile(const platform::FilePath& file) {
  // A replacement writes through a symbolic link, so the file the path leads to is the one kept.
  if (auto identity = platform::identityOf(file)) documentFiles_.push_back(*identity);
}

void SavePlan::remove(const platform::FilePath& file) {
  // The entry that stands there may be a document's own file under another name (a symbolic link
  // to it is not: removing the link leaves the file). It stays, and is not checked either: a file
  // the save keeps as it is cannot refuse the save.
  if (auto entry = platform::entryIdentityOf(file);
      entry && std::find(documentFiles_.begin(), documentFiles_.end(), *entry) != documentFiles_.end()) {
    return;
  }
  const auto entry = platform::checkCanRemove(file);
  if (!entry) return;  // gone already
  steps_.push_back(Step{Action::remove, file, {}, *entry});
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
      case Action::remove: platform::removeEntryIfSame(step.path, step.removed); break;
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

const std::string* UniqueFileNames::insert(const std::string& name) {
  const auto [at, added] = names_.emplace(platform::fileNameKey(name), name);
  return added ? nullptr : &at->second;
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace tessel
