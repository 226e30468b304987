/*
 * Checks that writePathString turns path text into a FilePath and passes it, with the override
 * flag, to the derived class's own write. An exception thrown by that write leaves writePathString
 * unchanged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "Tessel/Protocols/Writable.hpp"

namespace {

// Records what reached the document's own write, and fails when asked to.
class RecordingDocument : public tessel::Writable {
 public:
  void write(const platform::FilePath& path, bool override) override {
    // The throw comes before the recording, so a failed call leaves the values of the last
    // successful call.
    if (fail) throw std::runtime_error("document failure");
    writtenPath = path;
    writtenOverride = override;
  }

  bool fail = false;
  std::optional<platform::FilePath> writtenPath;
  std::optional<bool> writtenOverride;
};

TEST(WritableTest, APathTextReachesTheDocumentsOwnWrite) {
  RecordingDocument document;
  // The expected path has no doubled or trailing slash, so the text must arrive as a path equal to
  // its cleaned form.
  document.writePathString("out//App.xcodeproj/", true);
  EXPECT_EQ(document.writtenPath, platform::FilePath("out/App.xcodeproj"));
  EXPECT_EQ(document.writtenOverride, true);
  document.writePathString("/abs/path", false);
  EXPECT_EQ(document.writtenOverride, false);

  document.fail = true;
  EXPECT_THROW(document.writePathString("x", true), std::runtime_error);
}

}  // namespace
