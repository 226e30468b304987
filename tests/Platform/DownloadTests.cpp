#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Platform/Download.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A web server on 127.0.0.1 with a few addresses, and a temporary folder of its own for downloads.
class DownloadTest : public ::testing::Test {
 protected:
  // Routes are registered before binding, and the port comes from bind_to_any_port, so no fixed
  // port is needed.
  void SetUp() override {
    server_.Get("/file", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("the archive bytes", "application/zip");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/file"); });
    server_.Get("/to-local-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/hostname");
    });
    // The provider waits in 25 ms steps, at most 400 of them (10 s), unless finished_ is set, then
    // returns false, ending the response with none of the 1000 promised bytes sent.
    server_.Get("/stalls", [this](const httplib::Request&, httplib::Response& response) {
      // Promises a body and sends none of it until the test is over.
      response.set_content_provider(1000, "application/zip", [this](std::size_t, std::size_t, httplib::DataSink&) {
        for (int i = 0; i < 400 && !finished_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return false;
      });
    });
    server_.Get("/drips", [this](const httplib::Request&, httplib::Response& response) {
      // Two bytes every 200 ms: always moving, far below the low speed.
      response.set_content_provider(1000, "application/zip", [this](std::size_t, std::size_t, httplib::DataSink& sink) {
        // Each call waits up to 4 × 50 ms = 200 ms and then writes two bytes; 1000 bytes would
        // take 500 calls, about 100 s, so the client's low-speed limit must end the transfer
        // first.
        for (int i = 0; i < 4 && !finished_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !finished_ && sink.write("PK", 2);
      });
    });
    // bind_to_any_port gives a negative value on failure, which the assertion catches before any
    // thread is started.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // listen_after_bind blocks until stop(), so it runs on thread_, which TearDown joins.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // Set before stop() so a provider still looping in /stalls or /drips returns within one sleep
    // step and the server thread can be joined.
    finished_ = true;
    server_.stop();
    thread_.join();
  }

  std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool temporaryFolderIsEmpty() const { return fs::is_empty(downloads_.path().string()); }

  // Downloads go to this folder, so that leftovers can be seen.
  testing_support::TemporaryFolder downloads_;
  // Declared after downloads_ because its initializer reads downloads_.path(), and members are
  // initialized in declaration order.
  testing_support::ScopedEnvironment temporaryFolder_{"TMPDIR", downloads_.path().string()};
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  // Atomic because server threads read it while TearDown writes it on the test thread.
  std::atomic<bool> finished_{false};
};

TEST_F(DownloadTest, StoresTheBodyInAFreshTemporaryFileFollowingRedirects) {
  for (const char* path : {"/file", "/moved"}) {
    SCOPED_TRACE(path);
    // Both the direct and the redirected address must yield a file directly inside downloads_,
    // which shows the file is created under TMPDIR and the redirect is followed.
    const FilePath file = downloadToTemporaryFile(address(path));
    EXPECT_EQ(file.parent(), downloads_.path());
    EXPECT_EQ(file.read(), "the archive bytes");
    file.remove();
  }
}

TEST_F(DownloadTest, FailuresLeaveNoFileBehind) {
  struct Case {
    std::string url;
    DownloadError::Case expected;
  };
  const Case cases[] = {
      {address("/missing"), DownloadError::Case::httpStatus},
      {"http://127.0.0.1:1/file", DownloadError::Case::transferFailed},
      // Only web addresses are fetched, also when a server redirects elsewhere.
      {"file:///etc/hostname", DownloadError::Case::transferFailed},
      {address("/to-local-file"), DownloadError::Case::transferFailed},
  };
  // Each failing case must throw DownloadError carrying the exact requested URL and leave
  // downloads_ empty.
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    try {
      downloadToTemporaryFile(url);
      ADD_FAILURE() << "no error";
    } catch (const DownloadError& error) {
      EXPECT_EQ(error.kind(), expected) << error.description();
      EXPECT_EQ(error.url(), url);
    }
    EXPECT_TRUE(temporaryFolderIsEmpty());
  }
  try {
    downloadToTemporaryFile(address("/missing"));
  } catch (const DownloadError& error) {
    EXPECT_EQ(error.status(), 404);
    EXPECT_EQ(error.localizedDescription(), "Cannot download " + address("/missing") + ": the server answered with status 404");
  }
}

TEST_F(DownloadTest, ATransferBelowTheLowSpeedForTheWholeWindowEnds) {
  for (const char* path : {"/stalls", "/drips"}) {
    SCOPED_TRACE(path);
    const auto start = std::chrono::steady_clock::now();
    try {
      downloadToTemporaryFile(address(path), DownloadLimits{5, 1024, 1});
      ADD_FAILURE() << "no error";
    } catch (const DownloadError& error) {
      EXPECT_EQ(error.kind(), DownloadError::Case::transferFailed) << error.description();
    }
    // Four seconds is far below the 10 s /stalls would hold on its own and the roughly 100 s
    // /drips would need, so passing shows the client's limit ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(temporaryFolderIsEmpty());
  }
}

}  // namespace
}  // namespace platform
