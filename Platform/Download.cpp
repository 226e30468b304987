/*
 * Downloads an http or https address with libcurl into a fresh temporary file and hands the file
 * to the caller. TemporaryDownload owns the file from mkstemp until the download has passed every
 * check. curl's write callback appends to it and records the first write errno, and its destructor
 * removes the file unless keep() was called. downloadToTemporaryFile sets up the handle and runs
 * the transfer, then checks the write error, the transfer result, the HTTP status and the close,
 * in that order. curl's global setup runs once per process.
 */
#include "Platform/Download.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "Platform/FileDescriptor.hpp"

namespace platform {

std::string DownloadError::description() const {
  // A kind outside the three cases falls through to the plain text after the switch.
  switch (kind_) {
    case Case::transferFailed: return "Cannot download " + url_ + ": " + reason_;
    case Case::httpStatus: return "Cannot download " + url_ + ": the server answered with status " + std::to_string(status_);
    case Case::fileFailed: return "Cannot store the download of " + url_ + ": " + reason_;
  }
  return "Cannot download " + url_;
}

namespace {

void initializeCurlOnce() {
  static std::once_flag once;
  // call_once makes concurrent first downloads run curl_global_init a single time.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The temporary file being filled: its descriptor, the first write error, and removal unless kept.
class TemporaryDownload {
 public:
  TemporaryDownload(const std::string& url, const FilePath& place) {
    std::error_code ignored;
    // The error code is ignored, so a failed lookup of the system's temporary folder gives an
    // empty path, which the next line turns into "/tmp".
    std::filesystem::path folder = place.empty() ? std::filesystem::temp_directory_path(ignored)
                                                 : std::filesystem::path(place.string());
    if (folder.empty()) folder = "/tmp";
    std::string pattern = (folder / "download-XXXXXX").string();
    // mkstemp replaces the six X's in the buffer in place, so `pattern` then holds the real file
    // name, which is why path_ is taken from it only after a successful open.
    descriptor_ = FileDescriptor(::mkstemp(pattern.data()));
    if (!descriptor_.valid()) throw DownloadError::fileFailed(url, pattern + ": " + std::strerror(errno));
    path_ = pattern;
  }
  ~TemporaryDownload() {
    // Runs on every exception thrown out of downloadToTemporaryFile after construction, so a
    // failed download leaves no file; the descriptor is closed before the name is unlinked.
    descriptor_.close();
    if (!kept_) ::unlink(path_.c_str());
  }
  TemporaryDownload(const TemporaryDownload&) = delete;
  TemporaryDownload& operator=(const TemporaryDownload&) = delete;

  // curl's write callback: all bytes written, or the count curl takes as an error.
  static std::size_t append(char* data, std::size_t size, std::size_t count, void* context) {
    auto& self = *static_cast<TemporaryDownload*>(context);
    // Short writes are continued and EINTR is retried. For example, size 1 and count 16384 give a
    // total of 16384; a write of 10000 leaves 6384 for the next pass. Returning 0 instead of the
    // total makes curl abort the transfer.
    const std::size_t total = size * count;
    std::size_t written = 0;
    while (written < total) {
      const ssize_t result = ::write(self.descriptor_.get(), data + written, total - written);
      if (result < 0) {
        if (errno == EINTR) continue;
        self.writeError_ = errno;
        return 0;
      }
      written += static_cast<std::size_t>(result);
    }
    return total;
  }

  int writeError() const { return writeError_; }
  const std::string& path() const { return path_; }
  // Closes the file; the errno of a failed close, else 0.
  int close() { return descriptor_.close(); }
  // After keep() the destructor leaves the file on disk and the caller owns it.
  void keep() { kept_ = true; }

 private:
  FileDescriptor descriptor_;
  std::string path_;
  int writeError_ = 0;
  bool kept_ = false;
};

}  // namespace

FilePath downloadToTemporaryFile(const std::string& url, const DownloadLimits& limits, const FilePath& folder) {
  initializeCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) throw DownloadError::transferFailed(url, "the HTTP client could not be set up");
  TemporaryDownload file(url, folder);

  // Zeroed so that an empty first character shows that curl left no text, in which case
  // curl_easy_strerror supplies the reason.
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Only web addresses, also after a redirect: a server must not be able to send the client to a
  // local file or another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // A redirect chain longer than 20 ends the transfer with an error.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl check that the certificate names the host being contacted.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  // Timeouts by alarm signal would disturb the rest of the process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "outfitter");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TemporaryDownload::append);
  // `file` is passed as the callback's context; it is a local that outlives curl_easy_perform.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);

  const CURLcode result = curl_easy_perform(curl);
  // Checked before the transfer result, because a refused write also makes curl_easy_perform fail,
  // and the disk's reason is the more useful one to report.
  if (file.writeError() != 0) throw DownloadError::fileFailed(url, file.path() + ": " + std::strerror(file.writeError()));
  if (result != CURLE_OK) {
    throw DownloadError::transferFailed(url, errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // With redirects followed, this is the status of the last response: 204 passes, while 304 and
  // 404 are rejected.
  if (status < 200 || status > 299) throw DownloadError::httpStatus(url, status);
  // The close is checked last, so a failure that only shows at close still counts as a file
  // failure and removes the file.
  if (const int reason = file.close(); reason != 0) {
    throw DownloadError::fileFailed(url, file.path() + ": " + std::strerror(reason));
  }
  // Kept only after every check has passed, so any earlier throw removes the file.
  file.keep();
  return FilePath(file.path());
}

}  // namespace platform
