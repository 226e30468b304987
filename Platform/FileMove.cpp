#include "Platform/FileMove.hpp"

#include <cerrno>
#include <cstdio>

#include "Platform/AtomicFile.hpp"

namespace platform {

void moveFile(const FilePath& from, const FilePath& to) {
  if (std::rename(from.string().c_str(), to.string().c_str()) == 0) return;
  const int reason = errno;
  if (reason != EXDEV) {
    // Say which side failed: a missing source is a read failure, anything else is the target's.
    if (!from.exists()) throw FileError(FileError::Case::readFailed, from.string(), reason);
    throw FileError(FileError::Case::writeFailed, to.string(), reason);
  }
  writeFileAtomically(to, from.read());
  from.remove();
}

}  // namespace platform
