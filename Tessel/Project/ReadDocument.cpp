#include "Tessel/Project/ReadDocument.hpp"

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

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace tessel
