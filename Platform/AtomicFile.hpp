#pragma once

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

// The same replacement, with the bytes handed over piece by piece: the temporary file is made on
// the first write and takes the pieces as they come; `commit` checks the target again (it may have
// been swapped meanwhile, for a pipe say), flushes the temporary to disk and renames it over the
// target. Dropped without a commit (a failure on the way), the writer removes the temporary and
// leaves the target as it was. Failures throw FileError (writeFailed) as writeFileAtomically does.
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
