#include "Platform/AtomicFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace {

constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of the common Linux file systems
constexpr int kCreateAttempts = 100;
constexpr std::string_view kTemporaryTail = ".tmp.XXXXXX";  // the length of what follows the name

// Six random characters for a temporary name. getrandom does not block once the system is up; if it
// fails anyway, a counter mixed with the clock and the process id still gives a fresh name per call.
std::string randomSuffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t value = 0;
  ssize_t got = -1;
  do {
    got = ::getrandom(&value, sizeof value, 0);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> counter{0};
    value = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ULL ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 32);
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    // A small bias is harmless here: the name only needs to be unlikely to exist.
    suffix.push_back(kAlphabet[value % 62]);
    value /= 62;
  }
  return suffix;
}

// Removes the temporaries that earlier writes to the same target left behind when their process
// ended before the rename (killed, or the machine stopped). A write holds a lock on its temporary
// from the moment it makes it to the rename, so a temporary whose lock can be taken is one that no
// write is using; one whose lock is held belongs to a write in progress and is left alone.
void removeAbandonedTemporaries(const FilePath& folder, const std::string& prefix) {
  const FolderListing listing(::opendir(folder.string().c_str()));
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string path = (folder + FilePath(std::string(name))).string();
    const FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor.valid()) continue;
    struct stat opened {}, named {};
    // Removed only while locked here, and only when the name still stands for the file locked: the
    // write that made it may have renamed it over its target meanwhile.
    if (::fstat(descriptor.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
  }
}

// A file without any write permission is a lock that its owner or a version-control system set:
// it is not replaced, not even by a user the system would let write it.
bool isLockedAgainstWriting(const FilePath& target, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::access(target.string().c_str(), W_OK) != 0;
}

[[noreturn]] void fail(const FilePath& path, int reason) {
  throw FileError(FileError::Case::writeFailed, path.string(), reason);
}

// Throws unless what stands at the target may be replaced by a write to `path`; fills `info` and
// returns true when something stands there, false when nothing does.
bool checkReplaceable(const FilePath& path, const FilePath& target, struct stat& info) {
  if (::stat(target.string().c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) fail(path, EISDIR);
  // A device, pipe or socket is no document: replacing it would take it away from what uses it.
  if (!S_ISREG(info.st_mode)) fail(path, FileError::kNotRegularFile);
  if (isLockedAgainstWriting(target, info)) fail(path, EACCES);
  return true;
}

// The file that a write to `path` should replace: the target of a symbolic link that leads to an
// existing file, else the path itself.
FilePath resolvedTarget(const FilePath& path) {
  struct stat info {};
  if (::lstat(path.string().c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.string().c_str(), nullptr), &std::free);
  if (resolved == nullptr) return path;
  return FilePath(std::string(resolved.get()));
}

// The file a write to `path` replaces, after the checks every such write makes first: a path that
// can name a file, and what stands there (see checkReplaceable).
FilePath checkedTarget(const FilePath& path) {
  if (path.empty()) fail(path, ENOENT);
  if (path.isDirectoryMarked()) fail(path, EISDIR);
  FilePath target = resolvedTarget(path);
  const std::string name = target.lastComponent();
  if (name == "/" || name == "." || name == "..") fail(path, EISDIR);
  struct stat info {};
  checkReplaceable(path, target, info);
  return target;
}

std::atomic<BeforeReplaceHook> beforeReplaceHook{nullptr};

[[noreturn]] void failRemoval(const FilePath& path, int reason) {
  throw FileError(FileError::Case::removeFailed, path.string(), reason);
}

// Whether the file-system flags of what `descriptor` is open on forbid taking an entry away: the
// immutable and the append-only flag (on the file, or on the folder it would leave). A file system
// without such flags has none set.
bool flagsForbidRemoval(int descriptor) {
#if defined(FS_IOC_GETFLAGS)
  int flags = 0;
  if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) return false;
  return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
  (void)descriptor;
  return false;
#endif
}

bool flagsForbidRemoval(const FilePath& path, int extraFlags) {
  const FileDescriptor descriptor(
      ::open(path.string().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags));
  return descriptor.valid() && flagsForbidRemoval(descriptor.get());
}

}  // namespace

void setBeforeReplaceHookForTesting(BeforeReplaceHook hook) { beforeReplaceHook.store(hook); }

std::optional<FileIdentity> identityOf(const FilePath& path) {
  struct stat info {};
  if (::stat(path.string().c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> entryIdentityOf(const FilePath& path) {
  struct stat info {};
  if (::lstat(path.string().c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> checkCanRemove(const FilePath& path) {
  struct stat entry {};
  if (::lstat(path.string().c_str(), &entry) != 0) {
    if (errno == ENOENT) return std::nullopt;
    failRemoval(path, errno);
  }
  // What a link leads to decides what it is; the removal takes only the link away.
  struct stat leadsTo = entry;
  if (S_ISLNK(entry.st_mode) && ::stat(path.string().c_str(), &leadsTo) != 0) failRemoval(path, errno);
  if (S_ISDIR(leadsTo.st_mode)) failRemoval(path, EISDIR);
  if (!S_ISREG(leadsTo.st_mode)) failRemoval(path, FileError::kNotRegularFile);

  const FilePath folder = path.parent();
  struct stat folderInfo {};
  if (::stat(folder.string().c_str(), &folderInfo) != 0) failRemoval(path, errno);
  if (::access(folder.string().c_str(), W_OK | X_OK) != 0) failRemoval(path, errno);
  // In a sticky folder (as /tmp) only the file's owner, the folder's owner or root may remove it.
  const uid_t user = ::geteuid();
  if ((folderInfo.st_mode & S_ISVTX) != 0 && user != 0 && user != entry.st_uid && user != folderInfo.st_uid) {
    failRemoval(path, EPERM);
  }
  if ((S_ISREG(entry.st_mode) && flagsForbidRemoval(path, 0)) || flagsForbidRemoval(folder, O_DIRECTORY)) {
    failRemoval(path, EPERM);
  }
  return FileIdentity{entry.st_dev, entry.st_ino};
}

bool removeEntryIfSame(const FilePath& path, FileIdentity identity) {
  struct stat entry {};
  if (::lstat(path.string().c_str(), &entry) != 0) {
    if (errno == ENOENT) return false;
    failRemoval(path, errno);
  }
  if (FileIdentity{entry.st_dev, entry.st_ino} != identity) return false;
  if (::unlink(path.string().c_str()) != 0) {
    if (errno == ENOENT) return false;
    failRemoval(path, errno);
  }
  return true;
}

void checkCanReplace(const FilePath& path) {
  const FilePath target = checkedTarget(path);
  // The temporary is made beside the target; a folder still to be made is made in the nearest one
  // that stands.
  FilePath folder = target.parent();
  struct stat info {};
  while (::stat(folder.string().c_str(), &info) != 0) {
    if (errno != ENOENT) fail(path, errno);
    FilePath up = folder.parent();
    if (up == folder) return;
    folder = std::move(up);
  }
  if (!S_ISDIR(info.st_mode)) fail(path, ENOTDIR);
  if (::access(folder.string().c_str(), W_OK | X_OK) != 0) fail(path, errno);
}

void writeFileAtomically(const FilePath& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.write(bytes);
  writer.commit();
}

AtomicFileWriter::AtomicFileWriter(FilePath path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
  // Removed while still locked (the descriptor closes after this body), so that no other write's
  // clean-up races for it.
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void AtomicFileWriter::open() {
  const FilePath& path = path_;
  target_ = checkedTarget(path);
  const FilePath folder = target_.parent();

  // Hidden, named after the target, and short enough for the file system however long the name is.
  std::string name = target_.lastComponent();
  const std::size_t longestName = kMaxNameBytes - 1 - kTemporaryTail.size();
  if (name.size() > longestName) name.resize(longestName);

  const std::string prefix = "." + name + ".tmp.";
  removeAbandonedTemporaries(folder, prefix);

  // Created with mode 0666 so the kernel applies the umask and any default ACL of the folder exactly
  // as for an ordinary new file; the process-wide umask cannot be read safely from a thread.
  for (int attempt = 0; attempt < kCreateAttempts && !descriptor_.valid(); ++attempt) {
    std::string candidate = (folder + FilePath(prefix + randomSuffix())).string();
    FileDescriptor made(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!made.valid() && errno != EEXIST && errno != EINTR) fail(path, errno);
    if (!made.valid()) continue;
    // Locked until the rename. Another write's clean-up may have taken the new file for abandoned
    // in the moment before the lock: it then holds the lock or has removed the name, and this write
    // starts again with a fresh name.
    struct stat info {};
    if (::flock(made.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(made.get(), &info) != 0 || info.st_nlink == 0) {
      continue;
    }
    descriptor_ = std::move(made);
    temporaryPath_ = std::move(candidate);
  }
  if (!descriptor_.valid()) fail(path, EEXIST);
}

void AtomicFileWriter::write(std::string_view bytes) {
  if (!descriptor_.valid()) open();
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor_.get(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(path_, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void AtomicFileWriter::commit() {
  if (!descriptor_.valid()) open();
  if (::fsync(descriptor_.get()) != 0) fail(path_, errno);
  if (const BeforeReplaceHook hook = beforeReplaceHook.load()) hook(target_);
  // The target may have been swapped since the temporary was made (a whole render and the flush lie
  // between, and a flush can take long): what stands there now decides, just before the rename.
  struct stat now {};
  const bool replacing = checkReplaceable(path_, target_, now);
  // The new file keeps the permission bits of the one it replaces. The mode change and the rename
  // reach the disk in that order, so no crash leaves the new content under the wrong mode.
  if (replacing && ::fchmod(descriptor_.get(), now.st_mode & 07777) != 0) fail(path_, errno);
  // The temporary stays open, and so locked, until it has taken the target's name: unlocked a
  // moment earlier, another write's clean-up could take it for abandoned and remove it.
  if (::rename(temporaryPath_.c_str(), target_.string().c_str()) != 0) fail(path_, errno);
  temporaryPath_.clear();
  // The bytes were flushed above, so closing cannot lose them.
  descriptor_ = FileDescriptor();

  // Make the rename itself durable; the new content is in place either way, so a failure here is
  // not reported.
  const FileDescriptor directory(::open(target_.parent().string().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

}  // namespace platform
