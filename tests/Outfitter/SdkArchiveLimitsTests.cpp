// The SDK step against a download server that is slow or hostile: a download too slow ends, and an
// archive that would unpack too much or place anything outside the working directory is refused
// before anything is unpacked or linked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "tests/Outfitter/CommandHarness.hpp"
#include "tests/Platform/ZipBuilder.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::ZipItem;
using testing_support::zipArchive;
using testing_support::zipFile;
using testing_support::zipFolder;
using testing_support::zipLink;
using namespace lines;

// The example SDK's entries, each folder before what it holds, as a zip tool lists them.
std::vector<ZipItem> sdkItems() {
  std::vector<ZipItem> items;
  for (const auto& entry : fs::recursive_directory_iterator(kExampleSDK)) {
    const std::string name = fs::relative(entry.path(), kExampleSDK).string();
    if (entry.is_directory()) {
      items.push_back(zipFolder(name + "/"));
    } else {
      items.push_back(zipFile(name, readFile(entry.path())));
      items.back().deflated = true;
    }
  }
  return items;
}

std::vector<ZipItem> sdkItemsWith(std::vector<ZipItem> added) {
  std::vector<ZipItem> items = sdkItems();
  items.insert(items.end(), added.begin(), added.end());
  return items;
}

class SdkArchiveLimitsTest : public CommandTest {
 protected:
  // The whole output of a run whose SDK step fails with the block given, every other step as usual.
  static std::string outputWithFailedSdkStep(const std::string& sdkBlock) {
    return running(kPlist) + completed(kPlist) + running(kAppLovin) +
           notice("AppLovinQualityServiceSetup-ios.rb not found") + skipped(kAppLovin) + running(kSDK) + sdkBlock +
           running(kProject) + completed(kProject) + running(kEvents) + completed(kEvents);
  }

  void expectNothingInstalled() {
    EXPECT_THAT(readFile(projectFile()), Not(HasSubstr("VantrelSDK.xcframework")));
    EXPECT_THAT(readFile(projectFile()), HasSubstr("onboarding.json in Resources"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(scripts() / "VantrelSDK.xcframework")));
    EXPECT_FALSE(fs::exists(scripts() / "VantrelSDK.framework.zip"));
    for (const auto& entry : fs::directory_iterator(scripts())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".VantrelSDK")) << entry.path();
    }
  }
};

TEST_F(SdkArchiveLimitsTest, ADownloadTooSlowFailsAsADownloadFailure) {
  // Two bytes a second, always moving: only the low-speed limit can end it. The test shortens the
  // minute of that limit to two seconds.
  server_.drip(sdkArchive());
  environment_.push_back("OUTFITTER_TEST_LOW_SPEED_SECONDS=2");
  const auto start = std::chrono::steady_clock::now();
  const CommandResult result = run();

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(result.out, outputWithFailedSdkStep(error(kSDK, "Remote file XCFramework couldn't be downloaded") +
                                                suggestion(remoteFileNotFoundSuggestion(host()))));
  EXPECT_EQ(result.status, 1);
  expectNothingInstalled();
}

struct HostileArchive {
  const char* name;
  std::string archive;

  friend void PrintTo(const HostileArchive& value, std::ostream* out) { *out << value.name; }
};

class HostileArchiveTest : public SdkArchiveLimitsTest, public ::testing::WithParamInterface<HostileArchive> {};

TEST_P(HostileArchiveTest, IsRefusedAsCorruptedWithNothingUnpackedOrLinked) {
  // A folder beside the project that links and names in the archives point at.
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside / "VantrelSDK.xcframework");
  server_.serve(GetParam().archive);
  const CommandResult result = run();

  EXPECT_EQ(result.out, outputWithFailedSdkStep(error(kSDK, "Downloaded XCFramework file corrupted") +
                                                suggestion(corruptedSuggestion(host()))));
  EXPECT_EQ(result.status, 1);
  expectNothingInstalled();
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(outside), fs::recursive_directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
  EXPECT_FALSE(fs::exists(project() / "escaped.txt"));
}

ZipItem listedAs(ZipItem item, std::uint64_t size) {
  item.listedSize = size;
  return item;
}
ZipItem deflated(ZipItem item) {
  item.deflated = true;
  return item;
}

ZipItem withUnicodeName(ZipItem item, std::string name) {
  item.unicodeName = std::move(name);
  return item;
}

const std::uint64_t kGiB = std::uint64_t{1} << 30;

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    ::testing::Values(
        // More than 2 GiB in the listing: refused on the listing alone.
        HostileArchive{"ListingOverTwoGiB",
                       zipArchive(sdkItemsWith({listedAs(zipFile("VantrelSDK.xcframework/a.bin", ""), kGiB),
                                                listedAs(zipFile("VantrelSDK.xcframework/b.bin", ""), kGiB + 1)}))},
        // A listing that understates what the data unpacks to (unzip would write all of it).
        HostileArchive{"DataBeyondItsListedSize",
                       zipArchive(sdkItemsWith({listedAs(deflated(zipFile("VantrelSDK.xcframework/zeros.bin",
                                                                          std::string(4 << 20, '\0'))),
                                                         1024)}))},
        HostileArchive{"FrameworkLinkedOutside",
                       zipArchive({zipLink("VantrelSDK.xcframework", "../../../outside/VantrelSDK.xcframework")})},
        HostileArchive{"FrameworkLinkedToAnAbsolutePath", zipArchive({zipLink("VantrelSDK.xcframework", "/tmp")})},
        HostileArchive{"FrameworkLinkedToAFolderOfTheArchive",
                       zipArchive({zipFolder("real/"), zipLink("VantrelSDK.xcframework", "real")})},
        // unzip would take an entry's name from its Unicode path field: the names judged must be
        // the names written, whichever of the two names the framework.
        HostileArchive{"FrameworkLinkNamedOnlyInAUnicodePathField",
                       zipArchive({zipFolder("real/"),
                                   withUnicodeName(zipLink("harmless", "real"), "VantrelSDK.xcframework")})},
        HostileArchive{"FrameworkLinkRenamedByAUnicodePathField",
                       zipArchive({zipFolder("real/"),
                                   withUnicodeName(zipLink("VantrelSDK.xcframework", "real"), "harmless")})},
        HostileArchive{"LinkInsideTheFrameworkStepsUp",
                       zipArchive(sdkItemsWith({zipLink("VantrelSDK.xcframework/ios-arm64/Headers", "../../..")}))},
        HostileArchive{"LinkInsideTheFrameworkIsAbsolute",
                       zipArchive(sdkItemsWith({zipLink("VantrelSDK.xcframework/Resources", "/etc")}))},
        HostileArchive{"EntryBelowALink",
                       zipArchive(sdkItemsWith({zipLink("VantrelSDK.xcframework/Headers", "ios-arm64"),
                                                zipFile("VantrelSDK.xcframework/Headers/escaped.txt", "x")}))},
        HostileArchive{"NameSteppingUp", zipArchive(sdkItemsWith({zipFile("../escaped.txt", "x")}))},
        HostileArchive{"NameSteppingUpInsideTheFramework",
                       zipArchive(sdkItemsWith({zipFile("VantrelSDK.xcframework/../../escaped.txt", "x")}))},
        HostileArchive{"NameSteppingUpWithBackslashes", zipArchive(sdkItemsWith({zipFile("..\\escaped.txt", "x")}))},
        HostileArchive{"AbsoluteName", zipArchive(sdkItemsWith({zipFile("/tmp/escaped.txt", "x")}))},
        // unzip would read the name only up to the NUL byte.
        HostileArchive{"NameWithANulByte",
                       zipArchive({zipLink(std::string("VantrelSDK.xcframework\0.txt", 27), "/tmp")})},
        // A second end record in the comment would make the listing read differently from the
        // unpacking.
        HostileArchive{"TwoEndRecords", [] {
                         std::string archive = zipArchive(sdkItems());
                         const std::string other = zipArchive({zipLink("VantrelSDK.xcframework", "/tmp")});
                         archive[archive.size() - 2] = static_cast<char>(other.size() & 0xFF);
                         archive[archive.size() - 1] = static_cast<char>(other.size() >> 8);
                         return archive + other;
                       }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkArchiveLimitsTest, ArchivesWithinTheLimitsAreInstalled) {
  struct Case {
    const char* name;
    std::string archive;
  };
  const Case cases[] = {
      {"zip64 form", zipArchive(sdkItems(), true)},
      // The links of a framework bundle for macOS, which only go down.
      {"links that go down", zipArchive(sdkItemsWith({zipFolder("VantrelSDK.xcframework/macos/Versions/A/Headers/"),
                                                      zipLink("VantrelSDK.xcframework/macos/Versions/Current", "A"),
                                                      zipLink("VantrelSDK.xcframework/macos/Headers",
                                                              "Versions/Current/Headers")}))},
  };
  for (const auto& [name, archive] : cases) {
    SCOPED_TRACE(name);
    server_.serve(archive);
    const CommandResult result = run();
    EXPECT_THAT(result.out, HasSubstr(running(kSDK) + completed(kSDK)));
    EXPECT_EQ(readFile(scripts() / "VantrelSDK.xcframework" / "Info.plist"),
              readFile(kExampleSDK / "VantrelSDK.xcframework" / "Info.plist"));
    EXPECT_THAT(readFile(projectFile()), HasSubstr("VantrelSDK.xcframework in Frameworks"));
  }
  EXPECT_EQ(fs::read_symlink(scripts() / "VantrelSDK.xcframework" / "macos" / "Headers"), "Versions/Current/Headers");
  EXPECT_TRUE(fs::is_directory(scripts() / "VantrelSDK.xcframework" / "macos" / "Headers"));
}

}  // namespace
}  // namespace outfitter_testing
