#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "Platform/FileDescriptor.hpp"
#include "Platform/FilePath.hpp"

namespace platform {

// Replaces the file at `path` with `bytes` so that a reader sees either the old content or the new,
// never a part: the bytes go to a fresh temporary file in the same folder, are flushed to disk, and
// the temporary is renamed over the target. The new file keeps the old file's permission bits; a new
// file gets the permissions an ordinary created file would (0666 less the umask). When the target is
// a symbolic link to a file, that file is replaced and the link stays.
//
// A target without any write permission is left alone (EACCES): such a file is a lock that a user
// or a version-control system set. So is a target that is no regular file (a device, pipe or socket,
// also at the end of a symbolic link): FileError::kNotRegularFile. A folder gives EISDIR.
// The temporary is locked from its making until after the rename; temporaries that
// earlier writes to the same target left behind when their process died are removed, and those of
// writes still in progress are not.
//
// On any failure the temporary is removed, the old file is left as it was, and FileError
// (writeFailed) is thrown with the target's path and the system's reason.
void writeFileAtomically(const FilePath& path, std::string_view bytes);

// Throws the FileError (writeFailed) that a replacement of the file at `path` would run into with
// what stands on disk now, and writes nothing: a folder there, something that is no regular file,
// a file without write permission, or a folder the temporary cannot be made in (the file's folder,
// or the nearest folder above it when it is still to be made). A save of several files checks
// each one first, so that an obstacle to the last does not leave the first ones replaced.
void checkCanReplace(const FilePath& path);

// Which file a name stands for: the file system's device and inode numbers. Two names of one file
// (a hard link, a symbolic link followed, or two spellings on a disk that ignores letter case) give
// the same identity.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the path leads to (a symbolic link followed), or none when nothing is
// there.
std::optional<FileIdentity> identityOf(const FilePath& path);
// The identity of the entry at the path itself (a symbolic link is the link), or none.
std::optional<FileIdentity> entryIdentityOf(const FilePath& path);

// Throws the FileError (removeFailed) that removing the entry at `path` would run into, and removes
// nothing: anything but a regular file there (a folder: EISDIR; a device, pipe or socket, also at
// the end of a symbolic link: kNotRegularFile), a file the system would not let go (the immutable
// or append-only flag, on the file or its folder; a sticky folder where the file and the folder
// belong to other users: EPERM), or a folder the process cannot write into. Returns the identity of
// the entry itself (a symbolic link to a file is the link, which a removal takes away, leaving the
// file), or none when nothing stands there.
std::optional<FileIdentity> checkCanRemove(const FilePath& path);

// Removes the entry at `path` (never a folder's contents) when it is still the entry `identity`
// names: false when another entry stands there now, or none. FileError (removeFailed) when the
// system refuses.
bool removeEntryIfSame(const FilePath& path, FileIdentity identity);

// The same replacement, with the bytes handed over piece by piece: the temporary file is made on
// the first write and takes the pieces as they come; `commit` flushes the temporary to disk, then
// checks the target again (it may have been swapped meanwhile, for a pipe say, or locked) and at
// once renames the temporary over it. Dropped without a commit (a failure on the way), the writer removes the temporary and
// leaves the target as it was. Failures throw FileError (writeFailed) as writeFileAtomically does.
// For tests of what a replacement does when the target changes under it: called with the target
// once the temporary is flushed, just before the target is checked and replaced. None by default.
using BeforeReplaceHook = void (*)(const FilePath& target);
void setBeforeReplaceHookForTesting(BeforeReplaceHook hook);

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(FilePath path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  void commit();

 private:
  void open();

  FilePath path_;
  FilePath target_;
  FileDescriptor descriptor_;
  std::string temporaryPath_;
};

}  // namespace platform
