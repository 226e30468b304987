#pragma once

#include "Platform/FilePath.hpp"

namespace platform {

// Moves a file to a new path, replacing a file already there. Within one file system this is a
// rename; across file systems the bytes are written to the target atomically (see
// writeFileAtomically) and then the source is removed. Throws FileError: readFailed when the source
// cannot be read, writeFailed with the target's path when it cannot be replaced (a folder in the
// way, no permission), removeFailed when the copied source cannot be removed.
void moveFile(const FilePath& from, const FilePath& to);

}  // namespace platform
