#pragma once

// What the command's tests share: running the built `outfitter` binary as a customer would (in a
// working directory, with an environment, its standard output and error kept apart), a loopback
// HTTP server standing in for the SDK's code-hosting service, and a copy of the example project.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/FilePath.hpp"
#include "Platform/Process.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

extern char** environ;

namespace outfitter_testing {

namespace fs = std::filesystem;

inline const fs::path kSourceDir = TESSEL_SOURCE_DIR;
inline const fs::path kExampleProject = kSourceDir / "examples" / "Marigold";
inline const fs::path kExampleSDK = kSourceDir / "examples" / "VantrelSDK";
inline const fs::path kExpected = kSourceDir / "tests" / "fixtures" / "Outfitter";
inline constexpr const char* kSdkPath = "/quillmoor/Vantrel-iOS-SDK/raw/master/Sources/VantrelSDK.xcframework.zip";
inline constexpr const char* kManualPath = "/quillmoor/Vantrel-iOS-SDK/raw/master/Sources/VantrelFramework.xcframework.zip";

inline std::string readFile(const fs::path& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every occurrence of `from` replaced; fails the test when there is none.
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
  std::size_t found = text.find(from);
  EXPECT_NE(found, std::string::npos) << "no \"" << from << "\" to replace";
  while (found != std::string::npos) {
    text.replace(found, from.size(), to);
    found = text.find(from, found + to.size());
  }
  return text;
}

// The first occurrence of `from` replaced; fails the test when there is none.
inline std::string replacedFirst(std::string text, std::string_view from, std::string_view to) {
  std::size_t found = text.find(from);
  EXPECT_NE(found, std::string::npos) << "no \"" << from << "\" to replace";
  if (found != std::string::npos) text.replace(found, from.size(), to);
  return text;
}

// What tells whether a file was written again: its inode (an atomic write replaces it) and its
// modification time to the nanosecond.
struct FileStamp {
  explicit FileStamp(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
    inode = status.st_ino;
    seconds = status.st_mtim.tv_sec;
    nanoseconds = status.st_mtim.tv_nsec;
  }
  bool operator==(const FileStamp&) const = default;
  friend void PrintTo(const FileStamp& stamp, std::ostream* out) {
    *out << "inode " << stamp.inode << ", modified " << stamp.seconds << "." << stamp.nanoseconds;
  }

  ino_t inode = 0;
  time_t seconds = 0;
  long nanoseconds = 0;
};

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built command with the arguments in `workingDirectory`, with this process's environment
// plus the given variables (NAME=value, replacing the same names). `started`, when given, is told
// the process's id before the run is waited for (a test may stop it).
inline CommandResult runOutfitter(const std::vector<std::string>& arguments, const fs::path& workingDirectory,
                                  const std::vector<std::string>& environment,
                                  const std::function<void(pid_t)>& started = nullptr) {
  testing_support::TemporaryFolder outputs;
  const std::string outPath = (outputs.path() + "out").string();
  const std::string errPath = (outputs.path() + "err").string();

  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    bool overridden = false;
    for (const auto& added : environment) {
      if (text.substr(0, text.find('=') + 1) == std::string_view(added).substr(0, added.find('=') + 1)) {
        overridden = true;
      }
    }
    if (!overridden) variables.emplace_back(text);
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::vector<std::string> argumentTexts{OUTFITTER_BINARY};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : argumentTexts) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, OUTFITTER_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw std::runtime_error("cannot start " OUTFITTER_BINARY);
  if (started) started(pid);

  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) throw std::runtime_error("cannot wait for " OUTFITTER_BINARY);
  CommandResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

// The SDK's code-hosting service on 127.0.0.1: answers the SDK address with the body and status it
// is given (at once, or two bytes a second when told to drip), everything else with 404, and counts
// the requests for the SDK.
class SdkServer {
 public:
  SdkServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      if (request.path == kSdkPath) {
        ++sdkRequests_;
        arrived_.notify_all();
        arrived_.wait_for(lock, gatherLimit_, [this] { return sdkRequests_ >= gatherCount_ || stopping_; });
        response.status = status_;
        if (dripping_) {
          response.set_content_provider(body_.size(), "application/zip",
                                        [this, body = body_](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          for (int i = 0; i < 20 && !stopping_; ++i) {
                                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                          }
                                          return !stopping_ && sink.write(body.data() + offset, std::min<std::size_t>(2, body.size() - offset));
                                        });
        } else {
          response.set_content(body_, "application/zip");
        }
      } else {
        response.status = 404;
      }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ < 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SdkServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    arrived_.notify_all();
    server_.stop();
    thread_.join();
  }
  SdkServer(const SdkServer&) = delete;
  SdkServer& operator=(const SdkServer&) = delete;

  void serve(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
    dripping_ = false;
  }
  void drip(std::string body) {
    serve(std::move(body));
    std::lock_guard lock(mutex_);
    dripping_ = true;
  }
  // From now on each request for the SDK is answered only once `count` of them have come in all
  // (counting from the server's start), or after `limit`: runs started together then get their
  // archives at the same moment.
  void gather(int count, std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    gatherCount_ = count;
    gatherLimit_ = limit;
  }
  int sdkRequests() const {
    std::lock_guard lock(mutex_);
    return sdkRequests_;
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::string body_;
  int status_ = 404;
  bool dripping_ = false;
  std::atomic<bool> stopping_{false};
  int sdkRequests_ = 0;
  std::condition_variable arrived_;
  int gatherCount_ = 0;
  std::chrono::milliseconds gatherLimit_{0};
};

// The SDK archive made from examples/VantrelSDK, made once.
inline const std::string& sdkArchive() {
  static const std::string archive = [] {
    testing_support::TemporaryFolder folder;
    const std::string zip = (folder.path() + "sdk.zip").string();
    auto result = platform::runProcess(
        "/bin/sh", {"-c", "cd '" + kExampleSDK.string() + "' && zip -qr '" + zip + "' VantrelSDK.xcframework"});
    if (!result.succeeded()) throw std::runtime_error("zip failed: " + result.output);
    return readFile(zip);
  }();
  return archive;
}

// A zip archive that unpacks fine but holds no VantrelSDK.xcframework folder.
inline const std::string& archiveWithoutFramework() {
  static const std::string archive = [] {
    testing_support::TemporaryFolder folder;
    writeFile(fs::path((folder.path() + "README.txt").string()), "not the SDK\n");
    const std::string zip = (folder.path() + "other.zip").string();
    auto result = platform::runProcess("/bin/sh", {"-c", "cd '" + folder.path().string() + "' && zip -q '" + zip +
                                                             "' README.txt"});
    if (!result.succeeded()) throw std::runtime_error("zip failed: " + result.output);
    return readFile(zip);
  }();
  return archive;
}

// The terminal lines of the step runner, byte for byte.
namespace lines {

inline const std::string kEsc = "\x1b";

inline std::string colored(std::string_view text, int color) {
  return kEsc + "[38;5;" + std::to_string(color) + "m" + std::string(text) + kEsc + "[39m";
}

// The two progress lines.
inline std::string running(std::string_view title) {
  return colored("\u2611\uFE0F  Running " + std::string(title) + " step", 34) + "\n" + colored("...", 34) + "\n";
}
inline std::string completed(std::string_view title) {
  return colored("\u2705 " + std::string(title) + " step completed", 34) + "\n\n\n";
}
inline std::string skipped(std::string_view title) {
  return colored("\u2139\uFE0F  Skipping " + std::string(title) + " step", 39) + "\n\n\n";
}
inline std::string notice(std::string_view text) { return colored("\u2139\uFE0F  " + std::string(text), 39) + "\n"; }
// The error line with the empty lines around it.
inline std::string error(std::string_view title, std::string_view text) {
  return "\n" + kEsc + "[1m" + colored("\u274C " + std::string(title) + " step completed with error: " + std::string(text), 1) +
         kEsc + "[0m\n\n";
}
inline std::string suggestion(std::string_view text) {
  return colored("\u26A0\uFE0F  " + std::string(text), 220) + "\n\n";
}

inline const std::string kPlist = "Plist update";
inline const std::string kAppLovin = "Applovin configuration";
inline const std::string kSDK = "Vantrel SDK installation";
inline const std::string kProject = "Project update";
inline const std::string kEvents = "Import Events Sequences";

inline const std::string kUnknownTargetSuggestion =
    "The target you specified doesn't seem to exists.\n"
    "Try to launch again the configurator with the correct target.\n"
    "If the problem persists please contact our team.";
inline const std::string kPlistSuggestion =
    "It seems like we can't complete this configuration step.\n"
    "Please copy the content of both files NewPlistValues.plist and SKAdNetworkIdentifier.plist into the Info.plist "
    "of your project.\n"
    "If the problem persists please contact our team.";
inline const std::string kLocalPlistSuggestion =
    "Please check that the folder plists contains both: NewPlistValues.plist and SKAdNetworkIdentifier.plist.\n"
    "If the problem persists please contact our team.";

inline std::string remoteFileNotFoundSuggestion(const std::string& host) {
  return "Download manually the file located at: " + host + kManualPath +
         "\nOnce downloaded, unzip the archive, and drag and drop the resulting folder inside your project main bundle "
         "in XCode.\n"
         "If the problem persists, or you don't know how to perform this step, please contact our team.";
}
inline std::string corruptedSuggestion(const std::string& host) {
  return "Try to download manually the file located at: " + host + kManualPath +
         "\nOnce downloaded place it inside the VantrelScripts directory and run again the script.\n"
         "If the problem persists please contact our team.";
}

}  // namespace lines

// A copy of the example project in a temporary folder, with a fake `ruby` first on the PATH and a
// loopback server serving the SDK archive.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(folder_.path().string());
    fs::copy(kExampleProject, project(), fs::copy_options::recursive);
    // The fake interpreter notes where it ran and with what, and fails when told to.
    const fs::path bin = root_ / "bin";
    writeFile(bin / "ruby", "#!/bin/sh\n"
                            "echo \"$PWD $*\" >> '" + (root_ / "ruby.log").string() + "'\n"
                            "if [ -f '" + (root_ / "ruby.fail").string() + "' ]; then\n"
                            "  echo 'loading the setup script'\n"
                            "  echo 'setup failed: no network' >&2\n"
                            "  exit 3\n"
                            "fi\n"
                            "echo 'AppLovin quality service configured'\n");
    fs::permissions(bin / "ruby", fs::perms::owner_all);
    server_.serve(sdkArchive());
  }

  // The download host the command is given: the loopback server unless a test names another.
  std::string host() const { return hostOverride_.empty() ? server_.host() : hostOverride_; }

  fs::path project() const { return root_ / "Marigold"; }
  fs::path scripts() const { return project() / "VantrelScripts"; }
  fs::path projectFile() const { return project() / "Marigold.xcodeproj" / "project.pbxproj"; }
  fs::path infoPlist() const { return project() / "Marigold" / "Info.plist"; }
  fs::path rubyLog() const { return root_ / "ruby.log"; }
  fs::path rubyFailure() const { return root_ / "ruby.fail"; }

  static std::string systemPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }

  // Changes the text of the copied project file: every occurrence, or only the first.
  void editProject(std::string_view from, std::string_view to, bool firstOnly = false) {
    const std::string text = readFile(projectFile());
    writeFile(projectFile(), firstOnly ? replacedFirst(text, from, to) : replaced(text, from, to));
  }

  CommandResult run(const std::vector<std::string>& arguments = {"-p", "../Marigold.xcodeproj", "-t", "Marigold"}) {
    return runFrom(scripts(), arguments);
  }
  // The same from another working directory.
  CommandResult runFrom(const fs::path& workingDirectory, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment{"PATH=" + (root_ / "bin").string() + ":" + systemPath(),
                                         "OUTFITTER_DOWNLOAD_HOST=" + host()};
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    return runOutfitter(arguments, workingDirectory, environment, started_);
  }

  testing_support::TemporaryFolder folder_;
  fs::path root_;
  SdkServer server_;
  std::string hostOverride_;
  // More variables for the command (NAME=value).
  std::vector<std::string> environment_;
  // Told the id of each command the test starts.
  std::function<void(pid_t)> started_;
};

}  // namespace outfitter_testing
