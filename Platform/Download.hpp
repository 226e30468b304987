#pragma once

#include <string>

#include "Platform/Error.hpp"
#include "Platform/FilePath.hpp"

namespace platform {

// Limits of one download. A transfer slower than the low speed for the whole low-speed window ends
// with an error, so a server that stops answering, or sends a few bytes now and then, cannot hold
// the caller; a download at a usable speed finishes whatever its size.
struct DownloadLimits {
  long connectTimeoutSeconds = 30;
  long lowSpeedBytesPerSecond = 1024;
  long lowSpeedSeconds = 60;
};

// A download that did not give the resource: the transfer failed (no connection, a name that does
// not resolve, a certificate that does not verify, a transfer too slow or broken), the server
// answered with a status other than 2xx, or the temporary file could not be written.
class DownloadError : public Error {
 public:
  enum class Case { transferFailed, httpStatus, fileFailed };

  static DownloadError transferFailed(std::string url, std::string reason) {
    return DownloadError(Case::transferFailed, std::move(url), std::move(reason), 0);
  }
  static DownloadError httpStatus(std::string url, long status) {
    return DownloadError(Case::httpStatus, std::move(url), {}, status);
  }
  static DownloadError fileFailed(std::string url, std::string reason) {
    return DownloadError(Case::fileFailed, std::move(url), std::move(reason), 0);
  }

  Case kind() const { return kind_; }
  const std::string& url() const { return url_; }
  // The final HTTP status, for httpStatus.
  long status() const { return status_; }

  std::string domain() const override { return "Platform.DownloadError"; }
  int code() const override { return static_cast<int>(kind_); }
  std::string description() const override;
  std::string localizedDescription() const override { return description(); }

 private:
  DownloadError(Case kind, std::string url, std::string reason, long status)
      : kind_(kind), url_(std::move(url)), reason_(std::move(reason)), status_(status) {}

  Case kind_;
  std::string url_;
  std::string reason_;
  long status_;
};

// Downloads an http or https address into a fresh temporary file in `folder` (the system's
// temporary folder when it is empty) and returns the file's path; the caller owns the file.
// Redirects are followed (to http and https addresses only), certificates are verified, and the
// limits apply. Only a final status of 2xx counts as success. On any failure no file is left behind
// and DownloadError is thrown.
FilePath downloadToTemporaryFile(const std::string& url, const DownloadLimits& limits = {},
                                 const FilePath& folder = {});

}  // namespace platform
