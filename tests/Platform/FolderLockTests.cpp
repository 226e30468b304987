#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/FolderLock.hpp"
#include "tests/Platform/OpenDescriptors.hpp"
#include "tests/Platform/TemporaryFolder.hpp"

namespace platform {
namespace {

TEST(FolderLockTest, AWaitThatThrowsLeavesNoDescriptorOpen) {
  testing_support::TemporaryFolder folder;
  const FolderLock holder(folder.path().string(), nullptr);
  ASSERT_TRUE(holder.held());
  // A second lock of the same process waits for the first as another process's would.
  const std::size_t before = testing_support::openDescriptors();
  EXPECT_THROW(FolderLock(folder.path().string(), [] { throw std::runtime_error("no waiting"); }), std::runtime_error);
  EXPECT_EQ(testing_support::openDescriptors(), before);
}

}  // namespace
}  // namespace platform
