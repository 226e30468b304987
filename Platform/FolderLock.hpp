#pragma once

#include <functional>
#include <string>

#include "Platform/FileDescriptor.hpp"

namespace platform {

// An exclusive advisory lock on a folder (flock on a descriptor of the folder), held until the
// object is destroyed or the process ends, so that nothing stale is left behind by a run that is
// stopped. Other holders of the same kind of lock on the same folder are waited for; processes
// that take no lock are not kept out.
class FolderLock {
 public:
  // Takes the lock on the folder at `path`. When another process holds it, `onWait` is called once
  // and the lock is then waited for. A folder that cannot be opened (none there, no access) or a
  // file system without such locks gives an object that holds nothing: whoever uses the folder
  // reports that better. What `onWait` throws leaves the constructor, with nothing held.
  FolderLock(const std::string& path, const std::function<void()>& onWait);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }

 private:
  FileDescriptor descriptor_;
  bool held_ = false;
};

}  // namespace platform
