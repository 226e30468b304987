#pragma once

#include <string>

#include "Outfitter/Configurators/Configurator.hpp"

namespace outfitter {

// The step "Vantrel SDK installation": downloads the SDK archive, unpacks VantrelSDK.xcframework
// into the working directory (replacing an earlier one), and links it into the app target unless
// the target links a framework of that name already (one that lies elsewhere gets a notice). A
// working directory that is not the scripts folder fails the step before the download.
class VantrelOutfitter final : public Configurator {
 public:
  using Configurator::Configurator;

  bool run() override;

 private:
  // Under the working directory's lock (waited for with a line on standard error): removes the
  // unpacking folders that stopped runs left, then downloads, unpacks and replaces the framework.
  void install() const;
  // The downloaded archive in a temporary file in `folder`; CustomError::remoteFileNotFound when
  // the download does not give it.
  platform::FilePath downloadFile(const platform::FilePath& folder) const;
  // Unpacks the archive into `folder`, removes it, and moves the framework from there into the
  // working directory; CustomError::downloadedFileCorrupted, with nothing unpacked, when its
  // listing cannot be read, adds up to more than 2 GiB, or places anything outside the unpacking
  // folder or a link in place of VantrelSDK.xcframework; the same when either command cannot start
  // or fails, or the archive holds no VantrelSDK.xcframework folder.
  void unzip(const std::string& zipPath, const platform::FilePath& folder) const;
};

}  // namespace outfitter
