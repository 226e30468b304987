/*
 * Checks that localizedDescription turns a platform::Error subclass into a generic sentence built
 * from its domain and code while what() keeps its description, and that any other exception yields
 * its own message.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Error.hpp"

namespace {

class SampleError : public platform::Error {
 public:
  std::string domain() const override { return "Sample.SampleError"; }
  int code() const override { return 3; }
  std::string description() const override { return "A sample went wrong"; }
};

TEST(ErrorTest, TypedErrorsShowTheGenericSentenceOtherErrorsTheirMessage) {
  SampleError typed;
  EXPECT_EQ(platform::localizedDescription(typed),
            "The operation couldn\u2019t be completed. (Sample.SampleError error 3.)");
  EXPECT_STREQ(typed.what(), "A sample went wrong");
  EXPECT_EQ(platform::localizedDescription(std::runtime_error("plain")), "plain");
}

}  // namespace
