#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// True when a name can stand as one file or folder name: not empty, not "." or "..", without "/"
// or NUL.
bool isPlainFileName(std::string_view name);

}  // namespace tessel
