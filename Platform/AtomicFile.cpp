#include "Platform/AtomicFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Closes a descriptor and unlinks the temporary unless released.
class Temporary {
 public:
  Temporary(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }
  // Closes the descriptor; the errno of a failed close, else 0.
  int close() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }
  void release() { path_.clear(); }

 private:
  int descriptor_;
  std::string path_;
};

// Removes the temporaries that earlier writes to the same target left behind when their process
// ended before the rename (killed, or the machine stopped). A write holds a lock on its temporary
// from the moment it makes it to the rename, so a temporary whose lock can be taken is one that no
// write is using; one whose lock is held belongs to a write in progress and is left alone.
void removeAbandonedTemporaries(const FilePath& folder, const std::string& prefix) {
  DIR* listing = ::opendir(folder.string().c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string path = (folder + FilePath(std::string(name))).string();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat opened {}, named {};
    // Removed only while locked here, and only when the name still stands for the file locked: the
    // write that made it may have renamed it over its target meanwhile.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(descriptor);
  }
  ::closedir(listing);
}

// A file without any write permission is a lock that its owner or a version-control system set:
// it is not replaced, not even by a user the system would let write it.
bool isLockedAgainstWriting(const FilePath& target, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::access(target.string().c_str(), W_OK) != 0;
}

[[noreturn]] void fail(const FilePath& path, int reason) {
  throw FileError(FileError::Case::writeFailed, path.string(), reason);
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

}  // namespace

void writeFileAtomically(const FilePath& path, std::string_view bytes) {
  if (path.empty()) fail(path, ENOENT);
  if (path.isDirectoryMarked()) fail(path, EISDIR);
  const FilePath target = resolvedTarget(path);
  const FilePath folder = target.parent();
  std::string name = target.lastComponent();
  if (name == "/" || name == "." || name == "..") fail(path, EISDIR);

  // Hidden, named after the target, and short enough for the file system however long the name is.
  const std::size_t longestName = kMaxNameBytes - 1 - kTemporaryTail.size();
  if (name.size() > longestName) name.resize(longestName);

  struct stat old {};
  const bool replacing = ::stat(target.string().c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) fail(path, EISDIR);
  if (replacing && isLockedAgainstWriting(target, old)) fail(path, EACCES);

  const std::string prefix = "." + name + ".tmp.";
  removeAbandonedTemporaries(folder, prefix);

  // Created with mode 0666 so the kernel applies the umask and any default ACL of the folder exactly
  // as for an ordinary new file; the process-wide umask cannot be read safely from a thread.
  int descriptor = -1;
  std::string temporaryPath;
  for (int attempt = 0; attempt < kCreateAttempts && descriptor < 0; ++attempt) {
    temporaryPath = (folder + FilePath(prefix + randomSuffix())).string();
    descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST && errno != EINTR) fail(path, errno);
    if (descriptor < 0) continue;
    // Locked until the rename. Another write's clean-up may have taken the new file for abandoned
    // in the moment before the lock: it then holds the lock or has removed the name, and this write
    // starts again with a fresh name.
    struct stat made {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(descriptor, &made) != 0 || made.st_nlink == 0) {
      ::close(descriptor);
      descriptor = -1;
    }
  }
  if (descriptor < 0) fail(path, EEXIST);
  Temporary temporary(descriptor, temporaryPath);

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(temporary.descriptor(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (replacing && ::fchmod(temporary.descriptor(), old.st_mode & 07777) != 0) fail(path, errno);
  if (::fsync(temporary.descriptor()) != 0) fail(path, errno);
  if (const int reason = temporary.close(); reason != 0) fail(path, reason);
  if (::rename(temporary.path().c_str(), target.string().c_str()) != 0) fail(path, errno);
  temporary.release();

  // Make the rename itself durable; the new content is in place either way, so a failure here is
  // not reported.
  const int directory = ::open(folder.string().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

}  // namespace platform
