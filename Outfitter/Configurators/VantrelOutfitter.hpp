#pragma once

#include <string>

#include "Outfitter/Configurators/Configurator.hpp"

namespace outfitter {

// The step "Vantrel SDK installation": downloads the SDK archive, unpacks VantrelSDK.xcframework
// into the working directory (replacing an earlier one), and links it into the app target.
class VantrelOutfitter final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  // The downloaded archive in a temporary file; CustomError::remoteFileNotFound when the download
  // does not give it.
  platform::FilePath downloadFile() const;
  // Unpacks the archive and removes it; CustomError::downloadedFileCorrupted, with nothing unpacked,
  // when its listing cannot be read, adds up to more than 2 GiB, or places anything outside the
  // unpacking folder or a link in place of VantrelSDK.xcframework; the same when either command
  // cannot start or fails, or the archive holds no VantrelSDK.xcframework folder.
  void unzip(const std::string& zipPath) const;
};

}  // namespace outfitter
