/*
 * Tests the PBXTargetDependency kind, whose links go to a target, a container proxy and a package
 * product. kLinked gives one of each, and X1's own portal PRJ dangles. Each view resolves only to
 * its own kind. Values of the wrong shape fail the read. Equality ignores the list of platform
 * filters but not the single filter.
 */
#include <gtest/gtest.h>

#include "Tessel/Errors/DecodingError.hpp"
#include "Tessel/Objects/Files/PBXContainerItemProxy.hpp"
#include "Tessel/Objects/Packages/XCSwiftPackageProductDependency.hpp"
#include "Tessel/Objects/Targets/PBXNativeTarget.hpp"
#include "Tessel/Objects/Targets/PBXTargetDependency.hpp"
#include "tests/Tessel/Objects/ProjectObject/KindFixture.hpp"

namespace tessel {
namespace {

using testing::KindFixture;

constexpr const char* kLinked = R"(
T1 = { isa = PBXNativeTarget; name = "Alamofire iOS"; };
D9 = { isa = XCSwiftPackageProductDependency; productName = KitCore; };
X1 = { isa = PBXContainerItemProxy; containerPortal = PRJ; proxyType = 1; remoteGlobalIDString = T1; remoteInfo = "Alamofire iOS"; };
)";

TEST(TargetDependencyTest, RoundTripsWithTheLinkedObjectsNamesAsComments) {
  // The key is always commented with the kind. Target and product links are commented with the
  // linked object's name, while the proxy link always carries the same fixed comment.
  testing::expectRoundTrip(
      {
          R"(D1 /* PBXTargetDependency */ = {
	isa = PBXTargetDependency;
	name = "Alamofire iOS";
	platformFilter = ios;
	platformFilters = (
		ios,
		macos,
	);
	target = T1 /* Alamofire iOS */;
	targetProxy = X1 /* PBXContainerItemProxy */;
};
)",
          R"(D2 /* PBXTargetDependency */ = {
	isa = PBXTargetDependency;
	productRef = D9 /* KitCore */;
};
)",
          // Only a proxy, as a dependency on another project's target is written.
          R"(D3 /* PBXTargetDependency */ = {
	isa = PBXTargetDependency;
	targetProxy = X1 /* PBXContainerItemProxy */;
};
)",
          // An empty filter list stays a list; links that do not resolve lose their comments,
          // except the proxy's, which is fixed.
          R"(D4 /* PBXTargetDependency */ = {
	isa = PBXTargetDependency;
	platformFilters = (
	);
	productRef = GONE1;
	target = GONE2;
	targetProxy = GONE3 /* PBXContainerItemProxy */;
};
)",
      },
      kLinked);
}

TEST(TargetDependencyTest, ViewsResolveOnlyTheirKind) {
  KindFixture fixture(std::string(kLinked) + R"(
D1 = { isa = PBXTargetDependency; target = T1; targetProxy = X1; productRef = D9; };
D2 = { isa = PBXTargetDependency; target = D9; targetProxy = T1; productRef = NOPE; platformFilters = (); };
)");
  auto linked = fixture.get<PBXTargetDependency>("D1");
  EXPECT_EQ(linked->target(), fixture.get("T1"));
  EXPECT_EQ(linked->targetProxy(), fixture.get("X1"));
  EXPECT_EQ(linked->product(), fixture.get("D9"));
  // An absent "platformFilters" is an empty optional. An empty list, as in D2, is an empty vector,
  // and D4 above shows it is written as a list.
  EXPECT_FALSE(linked->platformFilters);

  auto wrong = fixture.get<PBXTargetDependency>("D2");
  // A link to the wrong kind resolves to null, just as a dangling one does.
  EXPECT_EQ(wrong->target(), nullptr);
  EXPECT_EQ(wrong->targetProxy(), nullptr);
  EXPECT_EQ(wrong->product(), nullptr);
  EXPECT_EQ(wrong->platformFilters, std::vector<std::string>{});

  // Setting none removes the key from the next write.
  linked->setTarget(nullptr);
  linked->setProduct(nullptr);
  EXPECT_EQ(fixture.encode("D1"), R"(D1 /* PBXTargetDependency */ = {
	isa = PBXTargetDependency;
	targetProxy = X1 /* PBXContainerItemProxy */;
};
)");
  linked->setTarget(fixture.get<PBXTarget>("T1"));
  // setTarget stores the target's own reference object, not a copy of its identifier.
  EXPECT_EQ(linked->targetReference, fixture.get("T1")->reference());
}

TEST(TargetDependencyTest, ValuesOfTheWrongKindFailTheRead) {
  // A name that is an array fails the read, and so does platformFilters given as a plain string.
  // target given as an array and targetProxy given as a table fail as well.
  for (const char* entry : {"D = { isa = PBXTargetDependency; name = (a); };",
                            "D = { isa = PBXTargetDependency; platformFilters = a; };",
                            "D = { isa = PBXTargetDependency; target = (T1); };",
                            "D = { isa = PBXTargetDependency; targetProxy = { a = b; }; };"}) {
    SCOPED_TRACE(entry);
    EXPECT_THROW(KindFixture{entry}, DecodingError);
  }
}

TEST(TargetDependencyTest, EqualityIgnoresPlatformFiltersAndIdentifiers) {
  // B differs from A only in "platformFilters" and is still equal. C changes the single
  // "platformFilter", D the target, E the proxy, F drops the name and G adds a product.
  KindFixture fixture(R"(
A = { isa = PBXTargetDependency; name = App; target = T1; targetProxy = X1; platformFilter = ios; platformFilters = (ios); };
B = { isa = PBXTargetDependency; name = App; target = T1; targetProxy = X1; platformFilter = ios; platformFilters = (macos, ios); };
C = { isa = PBXTargetDependency; name = App; target = T1; targetProxy = X1; platformFilter = macos; };
D = { isa = PBXTargetDependency; name = App; target = T2; targetProxy = X1; platformFilter = ios; };
E = { isa = PBXTargetDependency; name = App; target = T1; targetProxy = X2; platformFilter = ios; };
F = { isa = PBXTargetDependency; target = T1; targetProxy = X1; platformFilter = ios; };
G = { isa = PBXTargetDependency; name = App; target = T1; targetProxy = X1; platformFilter = ios; productRef = P; };
)");
  auto a = fixture.get("A");
  EXPECT_TRUE(a->isEqual(*fixture.get("B")));
  for (const char* other : {"C", "D", "E", "F", "G"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(a->isEqual(*fixture.get(other)));
  }
  // An object of another kind is never equal, even with the same name.
  EXPECT_FALSE(a->isEqual(*PBXObject::create<PBXNativeTarget>("App")));
}

}  // namespace
}  // namespace tessel
