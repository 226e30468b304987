/*
 * Builds both archive addresses from downloadHost, a fixed repository path and a file name; the
 * host is read from the environment on every call.
 */
#include "Outfitter/DownloadHost.hpp"

#include <cstdlib>

namespace outfitter {

namespace {

constexpr const char* kDefaultHost = "https://github.com";
constexpr const char* kHostVariable = "OUTFITTER_DOWNLOAD_HOST";
constexpr const char* kRepositoryPath = "/quillmoor/Vantrel-iOS-SDK/raw/master/Sources/";

}  // namespace

std::string downloadHost() {
  const char* setting = std::getenv(kHostVariable);
  std::string host = setting ? setting : "";
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host.empty() ? kDefaultHost : host;
}

std::string sdkArchiveAddress() { return downloadHost() + kRepositoryPath + "VantrelSDK.xcframework.zip"; }

// The manual download names VantrelFramework, not VantrelSDK: it is the maker's published text.
std::string manualDownloadAddress() {
  return downloadHost() + kRepositoryPath + "VantrelFramework.xcframework.zip";
}

}  // namespace outfitter
