#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FilePath.hpp"

namespace tessel {

// A document as it was read from disk: the text its model renders to, and the file's own bytes.
// A save compares the model's text now with the text at read time: when they are equal the user
// changed nothing, and the file keeps its own bytes, with everything the model does not hold.
struct ReadDocument {
  std::string rendered;
  std::string bytes;
};

// Reads a file's bytes and the rendering of the model read from them.
template <class Render>
ReadDocument readDocument(const platform::FilePath& file, Render&& render) {
  return ReadDocument{render(), file.read()};
}

// True when the file holds exactly these bytes; a file that cannot be read counts as different.
bool fileHolds(const platform::FilePath& file, std::string_view bytes);

// Writes a document's text to the file: its bytes as read when the document is unchanged since
// then, else the model's text. A file that already holds exactly that is not touched.
void writeDocument(const platform::FilePath& file, const std::string& rendered, const std::optional<ReadDocument>& read);

// The entries of a folder by name, or none when it cannot be listed: a data folder that cannot be
// listed is read as empty and, since nothing in it was read, nothing in it is ever deleted.
std::vector<platform::FilePath> entriesOrNone(const platform::FilePath& folder);

// A save checks the place of every document before it writes the first one, so that something in
// the way does not stop it halfway. These throw platform::FileError naming the path in the way:
// anything but a folder where a folder must be made (or found), or a folder where a file must be
// written.
void checkFolderCanBeMade(const platform::FilePath& folder);
void checkFileCanBeWritten(const platform::FilePath& file);

// True when a name can stand as one file or folder name: not empty, not "." or "..", without "/"
// or NUL.
bool isPlainFileName(std::string_view name);

}  // namespace tessel
