/*
 * Turns each CustomError case into the two texts the step runner prints: the error line from
 * errorDescription and the suggestion from suggestions. Both switch on kind_ and insert first_ and
 * second_, which hold the factory's arguments in order. The download suggestions take their
 * address from manualDownloadAddress when they are built, so they follow the same host setting as
 * the download itself.
 */
#include "Outfitter/CustomError.hpp"

#include "Outfitter/DownloadHost.hpp"

namespace outfitter {

// The texts are the maker's own, spelling included; they are what customers and the maker's support
// team know. The last three cases are the tool's own additions, in the same style.
std::string CustomError::errorDescription() const {
  // Each of the twelve cases has its own return; the empty string after the switch is reached only
  // by a value outside the enumerators.
  switch (kind_) {
    case Case::unknownTarget: return "Couldn't find target named " + first_;
    case Case::plistNotFound: return "Info Plist couldn't be found.";
    case Case::missingLocalPlistData: return "One of the local .plist file couldn't be loaded.";
    case Case::noBuildConfig: return "Unable to find Build Configuration for this target.";
    case Case::unableToWritePlist: return "Unable to find Write on the Info.plist";
    case Case::noMainGroup: return "There was a problem loading your project";
    case Case::remoteFileNotFound: return "Remote file XCFramework couldn't be downloaded";
    case Case::downloadedFileCorrupted: return "Downloaded XCFramework file corrupted";
    case Case::projectConfiguratorError: return "Unable to move file in your project";
    // first_ is the script and second_ the working directory: file "Crashlytics/run" and folder
    // "/work" give "Crash report script Crashlytics/run couldn't be found in /work".
    case Case::crashlyticsScriptNotFound: return "Crash report script " + first_ + " couldn't be found in " + second_;
    case Case::unresolvedInfoPlistSetting:
      // The arguments appear in swapped order: configuration "Debug" with value "$(X)/Info.plist"
      // gives "Info Plist path "$(X)/Info.plist" of the Debug configuration holds …".
      return "Info Plist path \"" + second_ + "\" of the " + first_ +
             " configuration holds a build setting that can't be expanded.";
    case Case::conditionalInfoPlistSetting:
      // second_ is the setting's name together with its condition, as passed to the factory.
      return "Info Plist of the " + first_ + " configuration is set only under a condition (" + second_ +
             "), which can't be followed.";
  }
  return {};
}

std::string CustomError::suggestions() const {
  switch (kind_) {
    case Case::plistNotFound:
    case Case::noBuildConfig:
    case Case::unableToWritePlist:
    case Case::unresolvedInfoPlistSetting:
    case Case::conditionalInfoPlistSetting:
      // Every Info.plist failure, including the two unresolved-setting cases, leads the developer
      // to copy the two plists' content into Info.plist by hand.
      return "It seems like we can't complete this configuration step.\n"
             "Please copy the content of both files NewPlistValues.plist and SKAdNetworkIdentifier.plist into the "
             "Info.plist of your project.\n"
             "If the problem persists please contact our team.";
    case Case::missingLocalPlistData:
      return "Please check that the folder plists contains both: NewPlistValues.plist and "
             "SKAdNetworkIdentifier.plist.\n"
             "If the problem persists please contact our team.";
    case Case::noMainGroup:
      return "It seems like we can't complete this configuration step.\n"
             "Please contact our team to be advised on how to procede.";
    case Case::remoteFileNotFound:
      // The address is read from the environment at each call, so it matches the host the failed
      // download used.
      return "Download manually the file located at: " + manualDownloadAddress() +
             "\nOnce downloaded, unzip the archive, and drag and drop the resulting folder inside your project main "
             "bundle in XCode.\n"
             "If the problem persists, or you don't know how to perform this step, please contact our team.";
    case Case::downloadedFileCorrupted:
      return "Try to download manually the file located at: " + manualDownloadAddress() +
             "\nOnce downloaded place it inside the VantrelScripts directory and run again the script.\n"
             "If the problem persists please contact our team.";
    case Case::projectConfiguratorError:
      return "In the VantrelScritps folder you should see two files: VantrelKeys.json and GoogleService-Info.plist.\n"
             "Simply drag them in the main bundle of your app in XCode.\n"
             "If the problem persists please contact our team.";
    case Case::crashlyticsScriptNotFound:
      return "Please launch the configurator from the VantrelScripts folder beside your project: it holds the "
             "Crashlytics folder that the builds of your app need.\n"
             "If the problem persists please contact our team.";
    case Case::unknownTarget:
      return "The target you specified doesn't seem to exists.\n"
             "Try to launch again the configurator with the correct target.\n"
             "If the problem persists please contact our team.";
  }
  // As in errorDescription, each case returns above; this return only covers values outside the
  // enum.
  return {};
}

}  // namespace outfitter
