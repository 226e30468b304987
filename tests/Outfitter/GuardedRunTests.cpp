// The command where a run could leave a project that does not build, or lose edits, while it
// reports success: the crash-report script missing, two runs on one project at once, two app
// targets given the new Info.plist (one the developer moved or broke meanwhile), and Info.plist
// settings with references or conditions.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "tests/Outfitter/ProjectChecks.hpp"

namespace outfitter_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace lines;

// The advice printed under every step that finds no crash-report script; `scriptMissing` appends
// it, with its trailing empty line, to the error block.
const std::string kScriptSuggestion =
    "Please launch the configurator from the VantrelScripts folder beside your project: it holds the Crashlytics "
    "folder that the builds of your app need.\n"
    "If the problem persists please contact our team.";

// The error block of a step run from a folder without the crash-report script: the project
// update, or the SDK installation, which checks the same before it downloads.
std::string scriptMissing(const fs::path& workingDirectory, const std::string& title = kProject) {
  // The command names the folder with links resolved, so the expected text does too;
  // `fs::canonical` throws if the working directory does not exist.
  return error(title, "Crash report script Crashlytics/run couldn't be found in " +
                          fs::canonical(workingDirectory).string()) +
         suggestion(kScriptSuggestion);
}

// Counts occurrences that do not overlap, because the search resumes past each match: "aaaa" holds
// "aa" twice, not three times.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Both the SDK step and the project update must stop at the missing script. The Events step must
// still run, and the exit status must be 1.
TEST_F(CommandTest, MissingCrashReportScriptFailsTheProjectUpdateBeforeItChangesAnything) {
  fs::remove_all(scripts() / "Crashlytics");
  const std::string before = readFile(projectFile());
  const CommandResult result = run();
  EXPECT_THAT(result.out, HasSubstr(running(kSDK) + scriptMissing(scripts(), kSDK) + running(kProject) +
                                    scriptMissing(scripts()) + running(kEvents)));
  EXPECT_EQ(result.status, 1);
  // Nothing of the update may reach the file: no script phase, no keys file, and no extra
  // `dwarf-with-dsym` debug-format settings, whose count must stay as it was before the run.
  const std::string written = readFile(projectFile());
  EXPECT_THAT(written, Not(HasSubstr("Crashlytics")));
  EXPECT_THAT(written, Not(HasSubstr("VantrelKeys.json")));
  EXPECT_EQ(occurrences(written, "dwarf-with-dsym"), occurrences(before, "dwarf-with-dsym"));

  // With the script back, the next run adds the phase, and what it runs is there.
  fs::copy(kExampleProject / "VantrelScripts" / "Crashlytics", scripts() / "Crashlytics");
  // The failed run must have left nothing that keeps a second run from succeeding once the folder
  // is restored.
  const CommandResult again = run();
  EXPECT_EQ(again.status, 0) << again.out;
  expectPathsPointAtTheFiles(project() / "Marigold.xcodeproj", "Marigold");
}

TEST_F(CommandTest, RunFromTheProjectFolderThenFromVantrelScriptsLeavesEveryPathOnDisk) {
  // The project folder holds no Crashlytics folder, so this run's project update fails. The later
  // run from VantrelScripts must then produce a project whose paths all lead to files.
  const CommandResult fromProject = runFrom(project(), {"-p", "Marigold.xcodeproj", "-t", "Marigold"});
  EXPECT_THAT(fromProject.out, HasSubstr(running(kProject) + scriptMissing(project()) + running(kEvents)));
  const CommandResult fromScripts = run();
  EXPECT_EQ(fromScripts.status, 0) << fromScripts.out;
  expectPathsPointAtTheFiles(project() / "Marigold.xcodeproj", "Marigold");
}

TEST_F(CommandTest, RunFromAFolderWithoutTheScriptsDownloadsNothingAndLeavesTheProjectFile) {
  const std::string before = readFile(projectFile());
  // The run is made from the project folder, which holds no Crashlytics folder.
  const CommandResult result = runFrom(project(), {"-p", "Marigold.xcodeproj", "-t", "Marigold"});
  EXPECT_THAT(result.out, HasSubstr(running(kSDK) + scriptMissing(project(), kSDK) + running(kProject)));
  EXPECT_EQ(result.status, 1);
  // No request reaching the server shows that the SDK step checks for the script before it
  // downloads.
  EXPECT_EQ(server_.sdkRequests(), 0);
  EXPECT_EQ(readFile(projectFile()), before);
  // `symlink_status` makes a dangling link count as existing, so a link left behind by the SDK
  // step would also fail this check.
  EXPECT_FALSE(fs::exists(fs::symlink_status(project() / "VantrelSDK.xcframework")));
  EXPECT_FALSE(fs::exists(project() / "VantrelSDK.framework.zip"));
}

// The first and the last step both fail on the missing script. `StartsWith` and `EndsWith` pin
// down the ends of the output without fixing the steps between them.
TEST_F(CommandTest, RunFromAPartialCopyOfTheScriptsLeavesTheProjectFileAndMakesNoInfoPlist) {
  // An old copy of the scripts with the lists and the events but no crash-report script, and a
  // target without Info.plist, for which the Plist step would make one in the working directory.
  editProject("\t\t\t\tINFOPLIST_FILE = Marigold/Info.plist;\n", "");
  const fs::path partial = project() / "OldScripts";
  for (const char* folder : {"plists", "events"}) {
    fs::create_directories(partial / folder);
    fs::copy(scripts() / folder, partial / folder, fs::copy_options::recursive);
  }
  const std::string before = readFile(projectFile());
  const CommandResult result = runFrom(partial, {"-p", "../Marigold.xcodeproj", "-t", "Marigold"});
  // This run is made from the partial copy, which has the plists and events folders but no
  // Crashlytics folder.
  EXPECT_THAT(result.out, StartsWith(running(kPlist) + scriptMissing(partial, kPlist) + running(kAppLovin)));
  EXPECT_THAT(result.out, ::testing::EndsWith(running(kEvents) + scriptMissing(partial, kEvents)));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(readFile(projectFile()), before);
  // The Plist step stopped before it made a new Info.plist in the working directory.
  EXPECT_FALSE(fs::exists(partial / "Info.plist"));
}

// The lock a run takes on a project bundle, held by the test; not passed on to the command the test
// starts, which would then wait for a lock it holds itself.
class HeldLock {
 public:
  // `O_CLOEXEC` keeps the descriptor, and with it the lock, out of the spawned command. The
  // blocking `LOCK_EX` waits until no other process holds the folder's lock.
  explicit HeldLock(const fs::path& folder) : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + folder.string());
  }
  // Closing the descriptor is what drops the lock, so `release` may be called early and again
  // safely from the destructor.
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Setting the descriptor to -1 makes a second call do nothing, which lets the destructor follow
  // an explicit release.
  void release() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// True once a process waits for a lock on the file (the system's table of locks lists each waiter
// with "->" and the file's device and inode).
bool someoneWaitsToLock(const fs::path& path) {
  // A path that cannot be stat'ed counts as nobody waiting, so polling callers just try again.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  // In /proc/locks the inode follows the device's major and minor numbers as "major:minor:inode".
  // The leading colon and trailing space keep inode 12 from matching 123.
  const std::string inode = ":" + std::to_string(status.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // Only blocked requests carry "->". The lock the test holds itself is listed without it and so
    // never counts.
    if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

TEST_F(CommandTest, RunOnAProjectAnotherRunHoldsWaitsForItSayingSo) {
  const fs::path bundle = project() / "Marigold.xcodeproj";
  HeldLock held(bundle);
  CommandResult result;
  // The run goes on another thread, because it blocks until the lock is released here.
  std::thread runner([&] { result = run(); });
  bool waiting = false;
  // The loop polls every 10 ms for up to 3000 tries, about 30 seconds, before giving up.
  for (int attempt = 0; attempt < 3000 && !waiting; ++attempt) {
    waiting = someoneWaitsToLock(bundle);
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The project file is read while the run is still blocked, to show that nothing was written
  // before it got the lock.
  const std::string whileWaiting = readFile(projectFile());
  // The lock is released and the thread joined before any ASSERT. An assertion that returned early
  // would leave a joinable thread, whose destructor calls std::terminate.
  held.release();
  runner.join();

  ASSERT_TRUE(waiting);
  EXPECT_EQ(whileWaiting, readFile(kExampleProject / "Marigold.xcodeproj" / "project.pbxproj"));
  // Standard error carries only the waiting notice, naming the project as it was given on the
  // command line.
  EXPECT_EQ(result.err, "Another run of outfitter is updating ../Marigold.xcodeproj; waiting for it to finish.\n");
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(readFile(projectFile()), readFile(kExpected / "configured.pbxproj"));
}

// Whichever run takes the project's lock first prints nothing on standard error, while the other
// prints the waiting notice. Both outcomes are accepted.
TEST_F(HarborTest, TwoRunsStartedTogetherOnTwoTargetsLeaveBothFullySetUp) {
  CommandResult results[2];
  std::thread first([&] { results[0] = runTarget("Harbor"); });
  std::thread second([&] { results[1] = runTarget("HarborMac"); });
  first.join();
  second.join();
  for (const auto& result : results) {
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_THAT(result.err, ::testing::AnyOf(
                                "", "Another run of outfitter is updating ../Harbor.xcodeproj; waiting for it to finish.\n"));
  }
  expectBothHarborTargetsSetUp(harborBundle());
  EXPECT_EQ(readFile(harbor() / "Harbor" / "Info.plist"), readFile(kExpected / "Harbor-merged-Info.plist"));
  for (const char* name : {"Info.plist", "Info-Debug.plist"}) {
    // Both plists named by HarborMac's configurations must get the app key, whichever run merged
    // them.
    EXPECT_NE(readPlist(harbor() / "HarborMac" / name).find("VantrelAppKey"), nullptr) << name;
  }
}

// The notice names the canonical folder, as `scriptMissing` does.
std::string waitingToInstallLine(const fs::path& workingDirectory) {
  return "Another run of outfitter is installing the SDK in " + fs::canonical(workingDirectory).string() +
         "; waiting for it to finish.\n";
}

// The entries of the folder that the SDK step makes for itself (hidden, named ".VantrelSDK...").
std::vector<std::string> sdkStepEntries(const fs::path& folder) {
  // The names come in directory order, which is unspecified. Callers only compare against an empty
  // list or a single name.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The downloaded archive's name is counted too, because a stopped run can leave it beside its
    // unpacking folder.
    if (name.starts_with(".VantrelSDK") || name == "VantrelSDK.framework.zip") names.push_back(name);
  }
  return names;
}

TEST_F(CommandTest, SdkStepWaitsForAnotherRunInstallingFromTheSameFolderSayingSo) {
  // This time the scripts folder is locked rather than the project bundle, so the SDK step is the
  // one that waits.
  HeldLock held(scripts());
  CommandResult result;
  std::atomic<bool> done{false};
  std::thread runner([&] {
    result = run();
    // `done` ends the polling if the run finishes without ever waiting; the ASSERT below then
    // reports the failure.
    done = true;
  });
  bool waiting = false;
  for (int attempt = 0; attempt < 3000 && !waiting && !done; ++attempt) {
    waiting = someoneWaitsToLock(scripts());
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Nothing of the step is done before it holds the lock: not even the download.
  const int requestsWhileWaiting = server_.sdkRequests();
  held.release();
  runner.join();

  ASSERT_TRUE(waiting);
  // A request made before the lock was taken would show here as a count above zero.
  EXPECT_EQ(requestsWhileWaiting, 0);
  EXPECT_EQ(result.err, waitingToInstallLine(scripts()));
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(readFile(projectFile()), readFile(kExpected / "configured.pbxproj"));
}

TEST_F(HarborTest, TwoProjectsSetUpAtOnceFromOneScriptsFolderBothGetTheSdk) {
  // Both downloads are answered at the same moment, should both runs ask at once.
  server_.gather(2, std::chrono::seconds(2));
  CommandResult results[2];
  std::thread first([&] { results[0] = run(); });
  // The second run installs from the same scripts folder into the Harbor project, so both runs
  // compete for that folder's lock.
  std::thread second([&] { results[1] = runFrom(scripts(), {"-p", harborBundle().string(), "-t", "Harbor"}); });
  first.join();
  second.join();
  for (const auto& result : results) {
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_THAT(result.err, ::testing::AnyOf("", waitingToInstallLine(scripts())));
  }
  EXPECT_EQ(readFile(projectFile()), readFile(kExpected / "configured.pbxproj"));
  EXPECT_THAT(readFile(harborProjectFile()), HasSubstr("VantrelSDK.xcframework in Frameworks"));
  EXPECT_EQ(readFile(scripts() / "VantrelSDK.xcframework" / "Info.plist"),
            readFile(kExampleSDK / "VantrelSDK.xcframework" / "Info.plist"));
  // An empty list means that neither run left an unpacking folder or an archive behind.
  EXPECT_THAT(sdkStepEntries(scripts()), ::testing::IsEmpty());
}

TEST_F(CommandTest, UnpackingFoldersOfStoppedRunsAreRemovedByTheNextRun) {
  // These entries stand for what stopped runs leave: an unpacked framework and part of a download,
  // each inside a `.VantrelSDK-unpack-` folder.
  writeFile(scripts() / ".VantrelSDK-unpack-a1B2c3" / "VantrelSDK.xcframework" / "Info.plist", "left by a stopped run");
  writeFile(scripts() / ".VantrelSDK-unpack-Zz9Yy8" / "download-Q1w2E3", "PK\3\4 part of a download");
  // A hidden name with the same prefix but no "-unpack-" must survive, showing that the clean-up
  // removes only the step's own folders.
  writeFile(scripts() / ".VantrelSDK-notes", "not the step's own");
  const CommandResult result = run();
  EXPECT_EQ(result.status, 0) << result.out;
  // An empty standard error also shows that the run never waited for another run.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(projectFile()), readFile(kExpected / "configured.pbxproj"));
  EXPECT_THAT(sdkStepEntries(scripts()), ::testing::ElementsAre(".VantrelSDK-notes"));
}

TEST_F(CommandTest, WhatAStoppedRunLeftIsRemovedEvenWhenTheNextDownloadFails) {
  // A run stopped while it unpacked leaves the archive beside its unpacking folder.
  writeFile(scripts() / ".VantrelSDK-unpack-a1B2c3" / "VantrelSDK.xcframework" / "Info.plist", "left by a stopped run");
  // With the server answering 404, the step fails after its clean-up. The leftovers must be gone
  // even so.
  writeFile(scripts() / "VantrelSDK.framework.zip", "PK\3\4 a whole archive");
  server_.serve("missing", 404);
  const CommandResult result = run();
  EXPECT_EQ(result.status, 1) << result.out;
  EXPECT_THAT(sdkStepEntries(scripts()), ::testing::IsEmpty());
}

TEST_F(CommandTest, RunStoppedWhileDownloadingLeavesItsPartialFileOnlyWhereTheNextRunRemovesIt) {
  const fs::path temporary = root_ / "tmp";
  fs::create_directories(temporary);
  // `TMPDIR` points the command's temporary files at a folder the test can inspect. Stays in the
  // system temporary folder would otherwise go unseen.
  environment_.push_back("TMPDIR=" + temporary.string());
  // Dripping sends two bytes about once a second, so the transfer is still running when the
  // process is killed.
  server_.drip(sdkArchive());
  std::atomic<pid_t> child{0};
  started_ = [&](pid_t pid) { child = pid; };
  std::thread stopper([&] {
    // The loop waits up to about 30 seconds for both the process id and the first SDK request
    // before it kills.
    for (int attempt = 0; attempt < 3000 && (child == 0 || server_.sdkRequests() == 0); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The download's file is made before the request goes out; a moment more, and the transfer
    // is under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SIGKILL cannot be caught, so the command gets no chance to clean up. Only what it arranged
    // beforehand counts.
    if (child != 0) ::kill(child, SIGKILL);
  });
  const CommandResult stopped = run();
  stopper.join();
  // Clearing the callback stops the next run's id from being recorded.
  started_ = nullptr;

  // `runOutfitter` reports a killed process as 128 plus the signal, here 128 + 9 = 137.
  ASSERT_EQ(stopped.status, 128 + SIGKILL) << stopped.out;
  EXPECT_TRUE(fs::is_empty(temporary));
  const auto left = sdkStepEntries(scripts());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".VantrelSDK-unpack-")) << left[0];

  // `serve` also turns dripping off, so the next run gets the whole archive at once.
  server_.serve(sdkArchive());
  const CommandResult next = run();
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_THAT(sdkStepEntries(scripts()), ::testing::IsEmpty());
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(HarborTest, TwoTargetsWithoutInfoPlistShareTheNewOneItsReferenceAndTheAppsOwnValues) {
  // These three edits remove every Info.plist setting of both targets: HarborMac's two
  // configurations and the shared xcconfig line that Harbor reads.
  editHarbor("Harbor.xcodeproj/project.pbxproj", "\t\t\t\tINFOPLIST_FILE = HarborMac/Info.plist;\n", "");
  editHarbor("Harbor.xcodeproj/project.pbxproj", "\t\t\t\tINFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";\n", "");
  editHarbor("Config/Shared.xcconfig", "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n", "");
  const CommandResult first = runTarget("Harbor");
  EXPECT_EQ(first.status, 0) << first.out;
  // The app's developer adds a value of the app's own before setting up the second target.
  const fs::path shared = harborScripts() / "Info.plist";
  // The developer's key goes right after the opening `<dict>`, so the second run must merge into a
  // file it did not write itself.
  writeFile(shared, replacedFirst(readFile(shared), "<dict>\n", "<dict>\n\t<key>CFBundleDisplayName</key>\n\t<string>Harbor</string>\n"));
  const CommandResult second = runTarget("HarborMac");
  EXPECT_EQ(second.status, 0) << second.out;

  const tessel::Tessel project(harborBundle().string());
  int references = 0;
  for (const auto& [identifier, reference] : project.pbxproj.objects()->fileReferences()) {
    // The comparison adds 1 for each reference whose path is the shared file. Exactly one means
    // the second run reused the first run's reference instead of adding its own.
    references += reference.path == "VantrelScripts/Info.plist";
  }
  EXPECT_EQ(references, 1);
  for (const char* name : {"Harbor", "HarborMac"}) {
    SCOPED_TRACE(name);
    for (const auto& configuration : project.pbxproj.targets(name).at(0)->buildConfigurationList()->buildConfigurations()) {
      // Every configuration of both targets must name the shared file through `$(SRCROOT)`.
      EXPECT_EQ(*platform::PropertyList(configuration->buildSettings).find("INFOPLIST_FILE"),
                platform::PropertyList("$(SRCROOT)/VantrelScripts/Info.plist"));
    }
    expectPathsPointAtTheFiles(harborBundle(), name);
  }
  const platform::PropertyList values = readPlist(shared);
  EXPECT_EQ(*values.find("CFBundleDisplayName"), platform::PropertyList("Harbor"));
  EXPECT_NE(values.find("VantrelAppKey"), nullptr);
}

TEST_F(HarborTest, ReferencesXcodeDefinesForEveryTargetAreExpandedInTheInfoPlistSetting) {
  // As real apps name it in their .xcconfig file, and in the other forms Xcode takes.
  editHarbor("Config/Shared.xcconfig", "\"$(SRCROOT)/Harbor/Info.plist\"", "$(TARGET_NAME)/Info.plist");
  editHarbor("Harbor.xcodeproj/project.pbxproj", "INFOPLIST_FILE = HarborMac/Info.plist;",
             "INFOPLIST_FILE = \"${PROJECT_DIR}/$(TARGET_NAME)/Info.plist\";");
  editHarbor("Harbor.xcodeproj/project.pbxproj", "\"HarborMac/Info-Debug.plist\"",
             "\"$(SOURCE_ROOT)/${TARGET_NAME}/Info-Debug.plist\"");
  for (const char* target : {"Harbor", "HarborMac"}) {
    const CommandResult result = runTarget(target);
    EXPECT_THAT(result.out, StartsWith(running(kPlist) + completed(kPlist))) << target;
  }
  EXPECT_EQ(readFile(harbor() / "Harbor" / "Info.plist"), readFile(kExpected / "Harbor-merged-Info.plist"));
  for (const char* name : {"Info.plist", "Info-Debug.plist"}) {
    EXPECT_NE(readPlist(harbor() / "HarborMac" / name).find("VantrelAppKey"), nullptr) << name;
  }
  // No shared Info.plist appears, because every reference expanded to one of the app's own files.
  EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
}

// Both Harbor targets without an Info.plist setting, the first one set up already: the second
// takes the same way to the shared ./Info.plist.
class SharedInfoPlistTest : public HarborTest {
 protected:
  void SetUp() override {
    HarborTest::SetUp();
    editHarbor("Harbor.xcodeproj/project.pbxproj", "\t\t\t\tINFOPLIST_FILE = HarborMac/Info.plist;\n", "");
    editHarbor("Harbor.xcodeproj/project.pbxproj", "\t\t\t\tINFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";\n", "");
    editHarbor("Config/Shared.xcconfig", "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n", "");
    const CommandResult first = runTarget("Harbor");
    // An ASSERT in SetUp stops the test itself, so no test body runs against a first run that
    // failed.
    ASSERT_EQ(first.status, 0) << first.out;
  }

  fs::path sharedInfoPlist() const { return harborScripts() / "Info.plist"; }

  // The file references of the project whose full path is the shared Info.plist.
  std::vector<std::shared_ptr<tessel::PBXFileReference>> sharedInfoPlistReferences() const {
    // Full paths are compared, not reference paths, so a reference counts whatever group or source
    // tree it is kept under.
    const tessel::Tessel project(harborBundle().string());
    const platform::FilePath sourceRoot(harbor().string());
    const platform::FilePath wanted(sharedInfoPlist().string());
    std::vector<std::shared_ptr<tessel::PBXFileReference>> found;
    for (const auto& reference : project.pbxproj.objects()->fileReferences().objects()) {
      auto path = reference->fullPath(sourceRoot);
      // References whose full path cannot be worked out are skipped.
      if (path && path->absolute() == wanted) found.push_back(reference);
    }
    return found;
  }
};

TEST_F(SharedInfoPlistTest, OneThatDoesNotReadAsADictionaryFailsTheStepAndIsKeptByteForByte) {
  // Each of the three cases must fail to read as a dictionary: a bare `&` in XML, an array root,
  // and an integer of 30 digits, beyond the 19 that a signed 64-bit value holds.
  const std::pair<const char*, std::string> contents[] = {
      {"UnescapedAmpersand",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleDisplayName</key>\n"
       "\t<string>Harbor & Co</string>\n</dict>\n</plist>\n"},
      {"RootIsNoDictionary",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n\t<string>Harbor</string>\n"
       "</array>\n</plist>\n"},
      {"ValueTheReaderRefuses",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>HarborBuild</key>\n"
       "\t<integer>123456789012345678901234567890</integer>\n</dict>\n</plist>\n"},
  };
  for (const auto& [name, content] : contents) {
    SCOPED_TRACE(name);
    // Each case overwrites the file and runs again on the project the previous case left. The
    // checks below require that project to be unchanged.
    writeFile(sharedInfoPlist(), content);
    const CommandResult result = runTarget("HarborMac");
    EXPECT_THAT(result.out, StartsWith(running(kPlist) + error(kPlist, "Info Plist couldn't be found.") +
                                       suggestion(kPlistSuggestion) + running(kAppLovin)));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(readFile(sharedInfoPlist()), content);
    // Nor does the second target name the file it could not complete.
    const tessel::Tessel project(harborBundle().string());
    for (const auto& configuration :
         project.pbxproj.targets("HarborMac").at(0)->buildConfigurationList()->buildConfigurations()) {
      // The failed step must not have pointed any HarborMac configuration at the file.
      EXPECT_EQ(platform::PropertyList(configuration->buildSettings).find("INFOPLIST_FILE"), nullptr);
    }
  }
}

// The group of the project's .xcconfig files, which has a folder and no name.
std::shared_ptr<tessel::PBXGroup> configGroup(const tessel::Tessel& project) {
  // The first group whose folder is `Config` is returned, or null if there is none.
  for (const auto& group : project.pbxproj.objects()->groups().objects()) {
    if (group->path == "Config") return group;
  }
  return nullptr;
}

TEST_F(SharedInfoPlistTest, ItsReferenceIsFoundInWhateverGroupTheDeveloperMovedItTo) {
  // Moved into the group "Config" (whose folder is Config), keeping its place from the project's
  // folder, or made relative to the group as Xcode offers.
  const std::pair<const char*, bool> moves[] = {{"KeepsItsSourceTree", false}, {"RelativeToTheGroup", true}};
  // Each move starts again from the project file as the first run wrote it.
  const std::string firstRun = readFile(harborProjectFile());
  for (const auto& [name, relativeToGroup] : moves) {
    SCOPED_TRACE(name);
    writeFile(harborProjectFile(), firstRun);
    {
      // Exactly one reference must lead to the shared file before it is moved.
      ASSERT_EQ(sharedInfoPlistReferences().size(), 1u);
      tessel::Tessel project(harborBundle().string());
      std::shared_ptr<tessel::PBXFileReference> reference;
      for (const auto& candidate : project.pbxproj.objects()->fileReferences().objects()) {
        if (candidate->path == "VantrelScripts/Info.plist") reference = candidate;
      }
      ASSERT_TRUE(reference);
      auto main = project.pbxproj.rootGroup();
      auto& children = main->childrenReferences;
      // The reference is taken out of the main group by comparing the identifier it is listed
      // under.
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [&](const auto& child) { return *child == *reference->reference(); }),
                     children.end());
      auto config = configGroup(project);
      ASSERT_TRUE(config);
      config->childrenReferences.push_back(reference->reference());
      // From the Config folder, `../VantrelScripts/Info.plist` still leads to the same file, only
      // relative to the group.
      if (relativeToGroup) {
        reference->sourceTree = tessel::PBXSourceTree::group();
        reference->path = "../VantrelScripts/Info.plist";
      }
      // Writing inside the block puts the moved reference on disk before the command runs.
      project.writePathString(harborBundle().string(), true);
    }
    const CommandResult second = runTarget("HarborMac");
    EXPECT_EQ(second.status, 0) << second.out;
    const auto references = sharedInfoPlistReferences();
    // One reference, still in Config, shows that the run found the moved one and did not add a
    // copy to the main group.
    ASSERT_EQ(references.size(), 1u);
    const tessel::Tessel project(harborBundle().string());
    auto config = configGroup(project);
    ASSERT_TRUE(config);
    EXPECT_NE(config->file(*references[0]->fileName()), nullptr);
    for (const auto& configuration :
         project.pbxproj.targets("HarborMac").at(0)->buildConfigurationList()->buildConfigurations()) {
      EXPECT_EQ(*platform::PropertyList(configuration->buildSettings).find("INFOPLIST_FILE"),
                platform::PropertyList("$(SRCROOT)/VantrelScripts/Info.plist"));
    }
  }
}

struct ConditionalInfoPlist {
  const char* name;
  // `file` is edited with `editHarbor`, replacing `from` by `to`, before the run for `target`.
  const char* file;  // below the project's folder
  std::string from;
  std::string to;
  const char* target;
  const char* other;  // the Info.plist beside Harbor/Info.plist that the target's settings name

  // Printing only the name keeps gtest's messages readable instead of a byte dump of the strings.
  friend void PrintTo(const ConditionalInfoPlist& value, std::ostream* out) { *out << value.name; }
};

class ConditionalInfoPlistTest : public HarborTest, public ::testing::WithParamInterface<ConditionalInfoPlist> {};

TEST_P(ConditionalInfoPlistTest, IsMergedBesideThePlainOne) {
  const ConditionalInfoPlist& setting = GetParam();
  editHarbor(setting.file, setting.from, setting.to);
  const CommandResult result = runTarget(setting.target);
  EXPECT_THAT(result.out, StartsWith(running(kPlist) + completed(kPlist)));
  EXPECT_EQ(readFile(harbor() / "Harbor" / "Info.plist"), readFile(kExpected / "Harbor-merged-Info.plist"));
  const platform::PropertyList other = readPlist(harbor() / setting.other);
  EXPECT_NE(other.find("VantrelAppKey"), nullptr);
  // The merge must keep the file's own identifier, compared against the untouched copy in
  // `kHarbor`.
  EXPECT_EQ(*other.find("CFBundleIdentifier"), *readPlist(kHarbor / setting.other).find("CFBundleIdentifier"));
  EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
}

// In the second case, `$(TARGET_NAME)Mac/Info.plist` for the target Harbor expands to
// HarborMac/Info.plist. That is why its `other` names that file. The generator turns each case's
// name into its test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, ConditionalInfoPlistTest,
    ::testing::Values(
        // The usual shape of an iOS app with a Mac build, in the target's own settings.
        ConditionalInfoPlist{"InTheTargetsSettings", "Harbor.xcodeproj/project.pbxproj",
                             "INFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";",
                             "INFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";\n\t\t\t\t"
                             "\"INFOPLIST_FILE[sdk=iphoneos*]\" = \"$(SRCROOT)/Harbor/Info.plist\";",
                             "HarborMac", "HarborMac/Info-Debug.plist"},
        ConditionalInfoPlist{"InAnIncludedXcconfig", "Config/Shared.xcconfig",
                             "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n",
                             "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n"
                             "INFOPLIST_FILE[sdk=macosx*] = $(TARGET_NAME)Mac/Info.plist\n",
                             "Harbor", "HarborMac/Info.plist"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingProblem {
  const char* name;
  const char* file;  // below the project's folder
  std::string from;
  std::string to;
  const char* target;
  // `text` is the part of the step's error line that follows "completed with error: ".
  std::string text;  // the step's error text

  friend void PrintTo(const SettingProblem& value, std::ostream* out) { *out << value.name; }
};

class SettingProblemTest : public HarborTest, public ::testing::WithParamInterface<SettingProblem> {};

TEST_P(SettingProblemTest, FailsThePlistStepNamingItAndWritesNoInfoPlist) {
  const SettingProblem& problem = GetParam();
  editHarbor(problem.file, problem.from, problem.to);
  const CommandResult result = runTarget(problem.target);
  EXPECT_THAT(result.out,
              StartsWith(running(kPlist) + error(kPlist, problem.text) + suggestion(kPlistSuggestion) + running(kAppLovin)));
  EXPECT_EQ(result.status, 1);
  // All three of the app's plists must stay exactly as in the untouched copy.
  for (const char* file : {"Harbor/Info.plist", "HarborMac/Info.plist", "HarborMac/Info-Debug.plist"}) {
    EXPECT_EQ(readFile(harbor() / file), readFile(kHarbor / file)) << file;
  }
  EXPECT_FALSE(fs::exists(harborScripts() / "Info.plist"));
  EXPECT_THAT(readFile(harborProjectFile()), Not(HasSubstr("VantrelScripts/Info.plist")));
}

// This text closes a build-settings dictionary with SDKROOT macosx that belongs to a configuration
// named Release. It is the anchor where a setting is placed before the closing brace.
const std::string kReleaseTargetSettings = "SDKROOT = macosx;\n\t\t\t};\n\t\t\tname = Release;";

// Each case leaves no plain setting that can be followed, or only one that cannot be expanded.
// Cases include a conditional form alone, `$(CONFIGURATION)`, `$(PRODUCT_NAME)`, an operator,
// `$(inherited)`, a nested reference, an empty plain value and a reference that is never closed.
// The error names the configuration, Debug or Release, in which the problem is met.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingProblemTest,
    ::testing::Values(
        SettingProblem{"ConditionalOnlyInXcconfig", "Config/Shared.xcconfig", "INFOPLIST_FILE =",
                       "INFOPLIST_FILE[sdk=iphoneos*] =", "Harbor",
                       "Info Plist of the Debug configuration is set only under a condition "
                       "(INFOPLIST_FILE[sdk=iphoneos*]), which can't be followed."},
        // The target's Release configuration decides, although the project's one sets it plainly.
        SettingProblem{"ConditionalOnlyAbovePlainProjectSetting", "Harbor.xcodeproj/project.pbxproj",
                       kReleaseTargetSettings,
                       "SDKROOT = macosx;\n\t\t\t\t\"INFOPLIST_FILE[arch=arm64]\" = HarborMac/Info.plist;\n\t\t\t};\n\t\t\t"
                       "name = Release;",
                       "HarborMac",
                       "Info Plist of the Release configuration is set only under a condition "
                       "(INFOPLIST_FILE[arch=arm64]), which can't be followed."},
        // Beside a plain form that names a file that is there, a conditional one is followed too.
        SettingProblem{"ConditionalReferenceBesidePlainOne", "Config/Shared.xcconfig",
                       "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n",
                       "INFOPLIST_FILE = \"$(SRCROOT)/Harbor/Info.plist\" // the app's own\n"
                       "INFOPLIST_FILE[sdk=macosx*] = $(CONFIGURATION)/Info.plist\n",
                       "Harbor",
                       "Info Plist path \"$(CONFIGURATION)/Info.plist\" of the Debug configuration holds a build "
                       "setting that can't be expanded."},
        SettingProblem{"ConditionalFileMissing", "Harbor.xcodeproj/project.pbxproj",
                       "INFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";",
                       "INFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";\n\t\t\t\t"
                       "\"INFOPLIST_FILE[sdk=macosx*]\" = \"HarborMac/Info-Catalyst.plist\";",
                       "HarborMac", "Info Plist couldn't be found."},
        SettingProblem{"OtherReferenceInXcconfig", "Config/Shared.xcconfig", "$(SRCROOT)/Harbor/",
                       "$(SRCROOT)/$(PRODUCT_NAME)/", "Harbor",
                       "Info Plist path \"$(SRCROOT)/$(PRODUCT_NAME)/Info.plist\" of the Debug configuration holds a "
                       "build setting that can't be expanded."},
        SettingProblem{"ReferenceWithOperator", "Harbor.xcodeproj/project.pbxproj", "\"HarborMac/Info-Debug.plist\"",
                       "\"${TARGET_NAME:lower}/Info-Debug.plist\"", "HarborMac",
                       "Info Plist path \"${TARGET_NAME:lower}/Info-Debug.plist\" of the Debug configuration holds a "
                       "build setting that can't be expanded."},
        SettingProblem{"Inherited", "Harbor.xcodeproj/project.pbxproj", "\"HarborMac/Info-Debug.plist\"",
                       "\"$(inherited)\"", "HarborMac",
                       "Info Plist path \"$(inherited)\" of the Debug configuration holds a build setting that can't be "
                       "expanded."},
        SettingProblem{"NestedReference", "Harbor.xcodeproj/project.pbxproj", "\"HarborMac/Info-Debug.plist\"",
                       "\"$(APP_$(TARGET_NAME))/Info.plist\"", "HarborMac",
                       "Info Plist path \"$(APP_$(TARGET_NAME))/Info.plist\" of the Debug configuration holds a build "
                       "setting that can't be expanded."},
        // An empty plain form names no file: the plain build would get none of the values.
        SettingProblem{"EmptyPlainBesideConditional", "Harbor.xcodeproj/project.pbxproj",
                       "INFOPLIST_FILE = \"HarborMac/Info-Debug.plist\";",
                       "INFOPLIST_FILE = \"\";\n\t\t\t\t\"INFOPLIST_FILE[sdk=macosx*]\" = \"HarborMac/Info-Debug.plist\";",
                       "HarborMac",
                       "Info Plist of the Debug configuration is set only under a condition "
                       "(INFOPLIST_FILE[sdk=macosx*]), which can't be followed."},
        // At the project's level; the target's Release configuration does not set it.
        SettingProblem{"UnterminatedReference", "Harbor.xcodeproj/project.pbxproj",
                       "INFOPLIST_FILE = HarborMac/Info.plist;\n\t\t\t};\n\t\t\tname = Release;",
                       "INFOPLIST_FILE = \"$(TARGET_NAME/Info.plist\";\n\t\t\t};\n\t\t\tname = Release;", "HarborMac",
                       "Info Plist path \"$(TARGET_NAME/Info.plist\" of the Release configuration holds a build "
                       "setting that can't be expanded."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace outfitter_testing
