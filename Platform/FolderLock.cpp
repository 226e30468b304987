#include "Platform/FolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

namespace {

bool lock(int descriptor, int operation) {
  while (::flock(descriptor, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

FolderLock::FolderLock(const std::string& path, const std::function<void()>& onWait) {
  // Not inherited by the programs the holder starts, which might outlive it and hold the lock on.
  descriptor_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor_.valid()) return;
  if (lock(descriptor_.get(), LOCK_EX | LOCK_NB)) {
    held_ = true;
    return;
  }
  if (errno != EWOULDBLOCK) return;
  if (onWait) onWait();
  held_ = lock(descriptor_.get(), LOCK_EX);
}

}  // namespace platform
