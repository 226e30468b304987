/*
 * Checks the description, domain and numeric code of each XCSchemeError kind. notFound quotes the
 * path unchanged, spaces included, with code 0. missing names the property with code 1, and
 * property() returns it. Both kinds share one domain.
 */
#include <gtest/gtest.h>

#include "Tessel/Scheme/XCSchemeError.hpp"

namespace {

using tessel::XCSchemeError;

TEST(XCSchemeErrorTest, DescriptionsDomainAndCodes) {
  struct Case {
    XCSchemeError error;
    const char* description;
    int code;
  };
  const Case cases[] = {
      {XCSchemeError::notFound("App.xcodeproj/xcshareddata/xcschemes/App.xcscheme"),
       ".xcscheme couldn't be found at path App.xcodeproj/xcshareddata/xcschemes/App.xcscheme", 0},
      {XCSchemeError::notFound("/abs/A B.xcscheme"), ".xcscheme couldn't be found at path /abs/A B.xcscheme", 0},
      {XCSchemeError::missing("BuildableName"), "Property BuildableName missing", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.error.description(), c.description);
    EXPECT_EQ(c.error.domain(), "Tessel.XCSchemeError");
    EXPECT_EQ(c.error.code(), c.code);
  }
  EXPECT_EQ(XCSchemeError::missing("x").property(), "x");
}

}  // namespace
