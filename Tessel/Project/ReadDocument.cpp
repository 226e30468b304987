#include "Tessel/Project/ReadDocument.hpp"

#include <cerrno>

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

void writeDocument(const platform::FilePath& file, const std::string& rendered, const std::optional<ReadDocument>& read) {
  const std::string& text = read && read->rendered == rendered ? read->bytes : rendered;
  if (fileHolds(file, text)) return;
  file.parent().createDirectories();
  file.write(text);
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
