#pragma once

#include <string>

namespace outfitter {

// Scheme and host of the SDK's code-hosting service, "https://github.com" unless the environment
// variable OUTFITTER_DOWNLOAD_HOST names another (for example "http://127.0.0.1:8080"); trailing
// slashes of the setting are dropped.
std::string downloadHost();

// The address the SDK step downloads the archive from.
std::string sdkArchiveAddress();

// The address the suggestions give for downloading the archive by hand.
std::string manualDownloadAddress();

}  // namespace outfitter
