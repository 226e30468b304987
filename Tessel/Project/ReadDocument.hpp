#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AtomicFile.hpp"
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

// What a save of several documents will do, in order: files to write with their texts, files to
// remove, folders to make. Each step is checked as it is added, against what stands on disk then;
// `commit` carries the steps out. So a save renders and checks every document before it writes the
// first, and a refusal (a text a document cannot hold, something in the way, a locked file) leaves
// every file as it was.
class SavePlan {
 public:
  // A document's text for the file: its bytes as read when the document is unchanged since then,
  // else the model's text. The place is checked first (see checkFileCanBeWritten). A file that
  // already holds exactly that text is then left alone (no step is added): Xcode reloads an open
  // project whenever a file of it changes, and build tools go by the modification time. Otherwise
  // what stands there is checked as the replacement will check it (platform::checkCanReplace).
  // Both throw FileError.
  void write(const platform::FilePath& file, std::string rendered, const std::optional<ReadDocument>& read);
  void write(const platform::FilePath& file, std::string text);
  // Removes a file that a document gone from the model was read from, unless the entry there is a
  // file this plan writes or keeps (device and inode): on a disk that ignores letter case, a scheme
  // renamed only in case is written (or kept) through the old name too. Checks what stands there now as the
  // removal will find it (platform::checkCanRemove): FileError. The removal takes away only that
  // entry, and only while it is still the one checked.
  void remove(const platform::FilePath& file);
  // Makes a folder with its parents; checks that it can be made (see checkFolderCanBeMade).
  void makeFolder(const platform::FilePath& folder);

  // Carries the steps out in order; the first failure stops (a swap on disk after the checks is
  // still refused by the replacement itself).
  void commit();

 private:
  // False when the file already holds the text; otherwise checks that it can be replaced.
  bool needsWrite(const platform::FilePath& file, std::string_view text);

  // Records the identity of the file at the place of a document the plan writes or keeps.
  void noteDocumentFile(const platform::FilePath& file);

  enum class Action { write, remove, makeFolder };
  struct Step {
    Action action;
    platform::FilePath path;
    std::string text;
    platform::FileIdentity removed{};  // the entry a removal checked
  };
  std::vector<Step> steps_;
  std::vector<platform::FileIdentity> documentFiles_;
};

// The entries of a folder by name, or none when it cannot be listed: a data folder that cannot be
// listed is read as empty and, since nothing in it was read, nothing in it is ever deleted.
std::vector<platform::FilePath> entriesOrNone(const platform::FilePath& folder);

// A save checks the place of every document before it writes the first one, so that something in
// the way does not stop it halfway. These throw platform::FileError naming the path in the way:
// anything but a folder where a folder must be made (or found), a folder where a file must be
// written, or a folder that cannot take the folder to be made in it.
void checkFolderCanBeMade(const platform::FilePath& folder);
void checkFileCanBeWritten(const platform::FilePath& file);

// Names of files of one folder as a Mac's disk tells them apart (letter case ignored, canonically
// equivalent texts equal): two names it takes for one would be one file there.
class UniqueFileNames {
 public:
  // Adds the name; when a name that is one with it was added before, returns that one instead.
  const std::string* insert(const std::string& name);

 private:
  std::map<std::string, std::string> names_;  // by key
};

// True when a name can stand as one file or folder name: not empty, not "." or "..", without "/"
// or NUL.
bool isPlainFileName(std::string_view name);

}  // namespace tessel
